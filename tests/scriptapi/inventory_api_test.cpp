// The server's own objects through the script interface: the players of the slots and the
// registry's monsters found by id and changed by scripts, the clocks, and the inventory,
// card and tool functions.
#include <gtest/gtest.h>

#include <string>

#include "common/net/socket.h"
#include "common/utils.h"
#include "platform/random.h"
#include "scriptapi/script_api.h"
#include "tests/creatures/monster_fixture.h"
#include "tests/creatures/saved_players.h"
#include "tests/saved_global.h"
#include "tests/script_runner.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

// The program's network object, which each program's start-up builds: the card functions
// send their "k" lines through it.
Socket net(1);

namespace {

// Checks the script functions that find live server objects by id and that query or rewrite what
// they carry. Setup opens the interface and puts a player named Ann in slot 0; tests then fill
// that slot's bag or make a monster, run a script and look at the server's own tables. Client
// messages are caught by opening a group send on the shared network object first, so the lines
// wait in its buffer, where sent() reads them. Item codes carry their flags in the high bits,
// OR-ed onto base codes such as these two.
constexpr int CARD = 0x811;
constexpr int SWORD = 0x10;

class InventoryApi : public MonsterTest {
 protected:
  // The in-use mark is what lets lookups by id find slot 0. A failed assertion here also keeps the
  // test body from running.
  void SetUp() override {
    MonsterTest::SetUp();
    ASSERT_EQ(1, drel_script_api_open(script.L));
    me().in_use = true;
    me().name = "Ann";
  }
  // The network object outlives the test, so a group left open, or lines still pending, would show
  // up in the next test's buffer.
  void TearDown() override {
    net.group_depth = 0;
    for (std::string& pending : net.group_buffer) pending.clear();
  }
  std::string run(const std::string& chunk) { return script.run(chunk); }
  std::string eval(const std::string& expr) { return script.eval(expr); }
  static Player& me() { return player_table[0]; }
  static ItemList& bag() { return player_inventories[0]; }
  // The code is taken unsigned so that flag bits can be OR-ed in without a cast at the call, then
  // converted to the signed value Item is built from.
  static Item named(uint32_t code, const char* name) {
    Item item(static_cast<int32_t>(code));
    item.name = name;
    return item;
  }
  // What was sent to slot 0 while the group send was open.
  static std::string sent() { return net.group_buffer[0]; }

  // The copies are taken before SetUp changes anything and put back after TearDown. The script
  // state is declared last, so it closes first, before the player records are restored.
  SavedPlayers players_;
  SavedRandomStream random_;
  SavedGlobal<int> world_time_{world_time};
  ScriptRunner script;
};

TEST_F(InventoryApi, ScriptsChangeTheLivePlayersAndMonsters) {
  me().hp = 20;
  EXPECT_EQ("Ann,nil", eval("get_player_ptr(0).name, get_player_ptr(1)"));
  run("local p = get_player_ptr(0) p.hp = 5 p.title = 'the Brave'");
  EXPECT_EQ(5, me().hp);
  EXPECT_EQ("the Brave", me().title);
  // A free slot's record, when the script asks for it.
  run("get_player_ptr(3, false).hp = 9");
  EXPECT_EQ(9, player_table[3].hp);
  // The false lifts the in-use condition but not the range: 5 and -1 still give nil. So does
  // get_sent_ptr for slot 3, which is free although its record was just changed.
  EXPECT_EQ("nil,nil,nil", eval("get_player_ptr(5, false), get_player_ptr(-1, false), get_sent_ptr(3)"));

  Monster* rat = make(0x205);
  ASSERT_NE(nullptr, rat);
  const std::string id = std::to_string(rat->id);
  run("get_monster_ptr(" + id + ").morale = 0.5 get_sent_ptr(" + id + ").hp = 2");
  EXPECT_FLOAT_EQ(0.5f, rat->morale);
  EXPECT_EQ(2, rat->hp);
  EXPECT_EQ("true,nil", eval("monsters:get_by_id(" + id + ") == get_monster_ptr(" + id + "), get_monster_ptr(99999)"));
}

TEST_F(InventoryApi, ClocksAreReadOnly) {
  game_time = 42;
  world_time = 1439;
  EXPECT_EQ("42,1439", eval("game_time, world_time"));
  // Assigning keeps the script's own value and leaves the server's clock alone.
  EXPECT_EQ("7", run("world_time = 7 return world_time"));
  EXPECT_EQ(1439, world_time);
}

TEST_F(InventoryApi, BaseCodeQueries) {
  bag().add(Item(static_cast<int32_t>(0x08000000u | SWORD)), 4);  // cursed
  bag().add(Item(static_cast<int32_t>(0x40000000u | SWORD)), 8);  // banked
  bag().add(Item(0x3010), 2);                                      // material 3
  bag().add(Item(static_cast<int32_t>(0x20000000u | SWORD)), 5);  // blessed
  // Material does not matter to the match, but cursed and banked stacks are passed over. The first
  // hit is therefore 0x3010 (12304), the count is 2 + 5 = 7, and with true only the 5 blessed ones
  // count.
  EXPECT_EQ("12304,7,5,0", eval("get_item_basecode(0, 0x10):intVal(), get_item_basecode_qty(0, 0x10, false), "
                                "get_item_basecode_qty(0, 0x10, true), get_item_basecode_qty(0, 0x11, false)"));
  // No creature: the empty item, or 0.
  EXPECT_EQ("0,0,0,0,0", eval("get_item_basecode(7, 0x10):intVal(), get_item_basecode(1, 0x10):intVal(), "
                              "get_item_basecode_qty(-1, 0x10, false), get_item_basecode_qty(1, 0x10, false), "
                              "get_item_basecode_qty(99999, 0x10, false)"));

  Monster* rat = make(0x205);
  ASSERT_NE(nullptr, rat);
  const std::string id = std::to_string(rat->id);
  EXPECT_EQ("0,", eval("get_item_basecode_qty(" + id + ", 0x1f3, false), get_mob_inv_string(get_monster_ptr(" +
                       id + "))"));
  rat->give_item(Item(0x1f3), 2, 1);
  rat->give_item(named(SWORD, "Old_Blade"), 1, 1);
  rat->give_item(Item(static_cast<int32_t>(0x80000000u | 0x1f3)), 1, 1);
  // Both 1f3 stacks count, 2 + 1 = 3, although one carries a high flag bit. In the text each stack
  // is its hex code, its name if it has one, and its quantity, with "|" between stacks; nil gives
  // an empty text.
  EXPECT_EQ("3,1f3 x2|10..Old_Blade x1|800001f3 x1,",
            eval("get_item_basecode_qty(" + id + ", 0x1f3, false), get_mob_inv_string(get_monster_ptr(" + id +
                 ")), get_mob_inv_string(nil)"));
  EXPECT_NE(std::string::npos, run("return get_item_basecode(0)").find("error in function 'get_item_basecode'"));
}

TEST_F(InventoryApi, Cards) {
  bag().add(named(0x20000000u | CARD, "Fire_Drake"), 2, 1, true);  // blessed
  bag().add(named(0x40000000u | CARD, "Old_One"), 1, 1, true);     // already banked
  bag().add(Item(SWORD), 1);
  bag().add(named(0x28000000u | CARD, "Ice_Wyrm"), 1, 1, true);    // cursed, curse hidden
  // The banked card and the sword are left out, and underscores in names become spaces.
  EXPECT_EQ("2x Fire Drake|1x Ice Wyrm", eval("get_cards_str(0)"));
  EXPECT_EQ(",", eval("get_cards_str(1), get_cards_str(9)"));

  net.set_group_send();
  run("move_all_cards_from_inv_to_bank(0) move_all_cards_from_inv_to_bank(1)");
  // Each message gives the old code and the new one, with byte 5 between messages. The bank flag
  // replaces the blessing or curse flags, so 20000811 and 28000811 both become 40000811, and a
  // single message covers the stack of 2.
  EXPECT_EQ("k 20000811..Fire_Drake 40000811..Fire_Drake 1\x05k 28000811..Ice_Wyrm 40000811..Ice_Wyrm 1", sent());
  std::string codes;
  // Stacks are recoded where they stand: order and quantities are the same as when they were
  // added, and the sword is untouched.
  for (const item_list_node* n = bag().head; n; n = n->next) codes += n->item.str() + "=" + std::to_string(n->quantity) + " ";
  EXPECT_EQ("40000811..Fire_Drake=2 40000811..Old_One=1 10=1 40000811..Ice_Wyrm=1 ", codes);
  EXPECT_EQ("", eval("get_cards_str(0)"));
}

TEST_F(InventoryApi, ChangingAnItemCodeReachesTheWornSlotAndSplitsAStack) {
  me().ring1 = Item(0x34);
  bag().add(Item(0x34), 5);
  net.set_group_send();
  // One unit of the five is changed, so the stack splits into 1 new and 4 old, with the new item
  // at the head of the list. The ring worn under the same code changes too.
  change_player_item_code(0, Item(0x34), Item(0x1034), StackChange::one_unit, ClientUpdate::sent);
  EXPECT_EQ(Item(0x1034), me().ring1);
  EXPECT_EQ("k 34 1034 0", sent());
  // Stops the test on a wrong count, because the lines below follow head->next.
  ASSERT_EQ(2, bag().count);
  EXPECT_EQ(Item(0x1034), bag().head->item);
  EXPECT_EQ(1, bag().head->quantity);
  EXPECT_EQ(Item(0x34), bag().head->next->item);
  EXPECT_EQ(4, bag().head->next->quantity);
  // Nothing for equal items, an item of code 0 or a free slot.
  change_player_item_code(0, Item(0x34), Item(0x34), StackChange::one_unit, ClientUpdate::sent);
  change_player_item_code(0, Item(0), Item(0x34), StackChange::one_unit, ClientUpdate::sent);
  change_player_item_code(1, Item(0x34), Item(0x35), StackChange::one_unit, ClientUpdate::sent);
  // The buffer still holds just the first message, so none of the three refused calls sent one.
  EXPECT_EQ("k 34 1034 0", sent());
}

TEST_F(InventoryApi, ToolsBreak) {
  // A rate of 0 or below means tools do not break.
  server_config.set("tool_breakage_rate", 0);
  EXPECT_EQ("false", eval("tool_broke(Item(0x40))"));
  server_config.set("tool_breakage_rate", -5);
  EXPECT_EQ("false", eval("tool_broke(Item(0x40))"));
  // With rate 1 the plain tool breaks at once, while the one of material 12 holds.
  server_config.set("tool_breakage_rate", 1);
  EXPECT_EQ("true,false", eval("tool_broke(Item(0x40)), tool_broke(make_code(0x40, 12, 0, 0))"));
  // Bone lasts three times as long: each use draws int_rand(3 * rate).
  platform::seed_random(77);
  std::string expected;
  // Works out the expected outcomes from the same seed the script will start with. The texts match
  // only if each use takes exactly one draw, in the same order; an extra draw anywhere would shift
  // the rest.
  for (int i = 0; i < 30; ++i) expected += int_rand(3) == 0 ? "1" : "0";
  platform::seed_random(77);
  EXPECT_EQ(expected, run("local s = '' for i = 1, 30 do s = s .. (tool_broke(make_code(0x40, 5, 0, 0)) and '1' or "
                          "'0') end return s"));
  // Makes sure the 30 draws contain both outcomes, since a text of one digit repeated would prove
  // little.
  EXPECT_NE(std::string::npos, expected.find('1'));
  EXPECT_NE(std::string::npos, expected.find('0'));
}

}  // namespace
