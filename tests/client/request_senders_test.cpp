// The requests the player's actions send, against a scripted peer: shooting, item
// hotkeys, dropping, the client's own commands, the statistics report and the small
// senders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/client.h"
#include "client/client_commands.h"
#include "client/client_settings.h"
#include "client/dispatch_state.h"
#include "client/hotkeys.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/multi_drop.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/ranged_fire.h"
#include "client/requests.h"
#include "client/sound.h"
#include "common/config.h"
#include "common/items/item_data.h"
#include "tests/client/input_fixture.h"

namespace {

// Item ids appear in the sent lines in hex without a prefix: ARROWS is "a0" and GOLD is "100".
const Item BOW(8), PISTOL(0xc), ARROWS(0xa0), BULLETS(0xa1), GOLD(0x100), DECK(0x101), LONGSWORD(2);

// An archer with a bow in hand and one target in view. The player stands at 5 5, so the being 140
// at 8 5 is three cells to the east. No ammunition is given here; a test that needs some adds it.
class Shooting : public InputTest {
 protected:
  Shooting() {
    me.weapon = BOW;
    inventory.add(BOW, 1);
    add_drawn_being(140, 8, 5);
  }
};

// In the line, 8 5 is the target's cell, 140 the target, 8 the bow and a0 the arrows. One arrow
// leaves the inventory as the line is sent, so 5 become 4, and the shot also starts the weapon
// delay and the combat cool-off and turns the player towards the target.
TEST_F(Shooting, AnEmptyAmmoSlotShootsArrowsFromTheInventory) {
  inventory.add(ARROWS, 5);
  EXPECT_TRUE(fire_missile(false));
  EXPECT_EQ((std::vector<std::string>{"a r 8 5 1 140 0 0 8 a0"}), lines_sent());
  EXPECT_EQ(4, inventory.get_qty(ARROWS));
  EXPECT_EQ(me.get_weapon_delay(), client.gates.weapon_delay);
  EXPECT_FALSE(client.gates.attack_ready);
  EXPECT_EQ(common_config.get_int("combat_cooloff"), input_state.combat_cooloff);
  EXPECT_EQ(DIR_EAST, me.direction);
}

// Bullets do not fit a bow, so the shot falls back on the arrows in the inventory and leaves both
// bullets alone. Passing true to fire_missile() shows in the line as the second number after 140,
// which was 0 in the test before.
TEST_F(Shooting, AnAmmoSlotOfAnotherKindIsPassedOver) {
  inventory.add(ARROWS, 2);
  inventory.add(BULLETS, 2);
  me.ammo = BULLETS;
  EXPECT_TRUE(fire_missile(true));
  EXPECT_EQ((std::vector<std::string>{"a r 8 5 1 140 0 1 8 a0"}), lines_sent());
  EXPECT_EQ(2, inventory.get_qty(BULLETS));
}

// A refused shot still sets the weapon delay, here to 200 ms, though nothing is sent.
TEST_F(Shooting, WithoutArrowsItIsOutOfAmmoForAFifthOfASecond) {
  EXPECT_FALSE(fire_missile(false));
  EXPECT_TRUE(display_.said("Out of ammo (arrow)!")) << display_.transcript();
  EXPECT_EQ(200, client.gates.weapon_delay);
  EXPECT_TRUE(lines_sent().empty());
}

// The being from the constructor must be taken off target_list first. The missing target is found
// before any ammunition is spent, so the 5 arrows remain.
TEST_F(Shooting, WithNoBeingInViewThereIsNoTarget) {
  inventory.add(ARROWS, 5);
  target_list.clear();
  EXPECT_FALSE(fire_missile(false));
  EXPECT_TRUE(display_.said("No target!"));
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_EQ(5, inventory.get_qty(ARROWS));
}

// The delay is set to an odd value beforehand to prove that fumbling leaves it as it was, unlike
// running out of ammunition, which overwrites it.
TEST_F(Shooting, AConfusedArcherFumbles) {
  inventory.add(ARROWS, 5);
  client.gates.weapon_delay = 77;
  me.health[HN_CONFUSED] = 4;
  EXPECT_FALSE(fire_missile(false));
  EXPECT_TRUE(display_.said("You fumble your ammo!"));
  EXPECT_EQ(77, client.gates.weapon_delay);
  EXPECT_TRUE(lines_sent().empty());
}

// The shot goes to the being at 8 5 and not the way the keypad key points. The first number after
// 140 is 1 here and 0 when fire_missile() is called directly.
TEST_F(Shooting, CtrlAndAKeypadStepShootsTheTarget) {
  inventory.add(ARROWS, 5);
  input_.hold(scan::LCONTROL);
  input_.hold(scan::PAD_8);
  pass();
  EXPECT_EQ((std::vector<std::string>{"a r 8 5 1 140 1 0 8 a0"}), lines_sent());
}

// One row of the sound test: the two settings as text, the way client_config takes them, then the
// weapon, and the sound and loudness expected for it.
struct Volume {
  const char* name;
  const char* mute;
  const char* volume;
  Item weapon;
  int kind, heard;
};

class FiringSound : public InputTest, public ::testing::WithParamInterface<Volume> {};

TEST_P(FiringSound, FollowsTheEffectsVolume) {
  const Volume& c = GetParam();
  client_config.set("mute", c.mute);
  client_config.set("volume", c.volume);
  // The leading :: is needed, since inside the test the plain name means the fixture class and not
  // the struct that play_firing_sound() returns.
  const ::FiringSound s = play_firing_sound(c.weapon);
  EXPECT_EQ(c.kind, s.kind);
  EXPECT_EQ(c.heard, s.volume);
}

// Muting gives volume 0 but still reports the sound's kind. A setting above the range is cut to
// 255, so 300 is heard as 255, while 200 and 40 pass unchanged.
INSTANTIATE_TEST_SUITE_P(Client, FiringSound,
                         ::testing::Values(Volume{"Muted", "1", "200", BOW, SOUND_ARROW_SHOT, 0},
                                           Volume{"Loud", "0", "200", BOW, SOUND_ARROW_SHOT, 200},
                                           Volume{"OutOfRange", "0", "300", BOW, SOUND_ARROW_SHOT, 255},
                                           Volume{"Pistol", "0", "40", PISTOL, SOUND_MUSKET, 40}),
                         [](const ::testing::TestParamInfo<Volume>& info) { return std::string(info.param.name); });

class Hotkeys : public InputTest {};

// F1 is slot 10, so F3 is slot 12. Unbinding is sent as item 0 for the same slot, and the local
// slot then holds an invalid item.
TEST_F(Hotkeys, TheSameItemOnF3TwiceBindsThenUnbinds) {
  display_.highlighted = GOLD;
  bind_item_hotkey(scan::F3);
  EXPECT_EQ(GOLD, me.item_binds[12]);
  bind_item_hotkey(scan::F3);
  EXPECT_FALSE(me.item_binds[12].isValid());
  EXPECT_EQ((std::vector<std::string>{"n i 12 100", "n i 12 0"}), lines_sent());
  EXPECT_TRUE(display_.said("F3 key unbound")) << display_.transcript();
}

// A is slot 18. The new binding is sent first, then an item 0 for slots 3 and 44, where the same
// item was bound before. The spell in slot 18 gives way to -1 without a line of its own, and the
// other item in slot 5 is not touched.
TEST_F(Hotkeys, AltAAndALetterEmptiesTheItemsOtherSlotsAndTheSpellOfItsOwn) {
  display_.highlighted = GOLD;
  me.item_binds[3] = GOLD;
  me.item_binds[44] = GOLD;
  me.item_binds[5] = DECK;
  me.spell_binds[18] = 4;
  bind_item_hotkey(scan::A);
  EXPECT_TRUE(lines_sent().empty()) << "a letter binds only with Alt";
  input_.hold(scan::ALT);
  bind_item_hotkey(scan::A);
  EXPECT_EQ((std::vector<std::string>{"n i 18 100", "n i 3 0", "n i 44 0"}), lines_sent());
  EXPECT_EQ(GOLD, me.item_binds[18]);
  EXPECT_EQ(-1, me.spell_binds[18]);
  EXPECT_FALSE(me.item_binds[3].isValid());
  EXPECT_EQ(DECK, me.item_binds[5]);
}

// Slots run through the digits (0 to 9), F1 to F8 (10 to 17) and the letters (18 to 43), with
// punctuation from 44 on. A key that cannot be bound gives slot -1, whose label is empty; F9 is
// among them, as it repeats the last item used.
TEST_F(Hotkeys, SlotsAndTheirLabels) {
  struct Row {
    int scancode;
    int slot;
    const char* label;
  } rows[] = {{scan::DIGIT_0, 0, "0"},     {scan::DIGIT_0 + 9, 9, "9"}, {scan::F1, 10, "F1"},
              {scan::F8, 17, "F8"},        {scan::A, 18, "A"},          {scan::Z, 43, "Z"},
              {scan::TILDE, 44, "~"},      {scan::COLON, 49, ";"},      {scan::COLON2, 53, ":"},
              {scan::ASTERISK, 54, "*"},   {scan::MINUS_PAD, 55, "-"},  {scan::BACKSLASH2, 58, "<"},
              {scan::SLASH, 59, "/"},      {scan::F9, -1, ""},          {scan::PAD_5, -1, ""},
              {scan::ENTER, -1, ""}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.slot, hotkey_slot_of_key(r.scancode)) << r.label;
    EXPECT_EQ(r.label, hotkey_slot_label(r.slot)) << r.slot;
  }
  EXPECT_EQ("Ctrl + Shift + Alt + dir", key_combo_name(15, false));
  EXPECT_EQ("CRm", key_combo_name(17, true));
  // A combination without a name gives an empty string.
  EXPECT_EQ("", key_combo_name(18, true));
}

// Holding the item is checked when the key is pressed, not when it is bound, so a binding may
// outlast the item. A use without a direction is aimed at the player's own cell, 5 5, and the item
// is remembered for F9.
TEST_F(Hotkeys, AHotkeyUsesItsItemOrTellsWhyNot) {
  me.item_binds[12] = GOLD;
  input_.key(make_key(scan::F3, 0));
  pass();
  EXPECT_TRUE(display_.said("You don't have a gold coin to use/equip!")) << display_.transcript();
  inventory.add(GOLD, 3);
  input_.key(make_key(scan::F3, 0));
  pass();
  EXPECT_EQ((std::vector<std::string>{"U 100 5 5 1 0"}), lines_sent());
  EXPECT_EQ(GOLD, input_state.repeat_use_item);

  // An item used in a direction asks for it.
  wl.defs[0x100]->typ = ITEM_USEDIR;
  input_.key(make_key(scan::F3, 0));
  pass();
  EXPECT_EQ(USEDIR, gc_interface_mode);
  EXPECT_EQ(GOLD, input_state.chosen_item);
  EXPECT_TRUE(display_.said("Use gold coin in which direction?")) << display_.transcript();
  // lines_sent() hands over the lines since its last call, so the "U" line checked above does not
  // show up again.
  EXPECT_TRUE(lines_sent().empty());
}

// The remembered key 6 on the keypad is a step east, so the item is used at 6 5 instead of 5 5.
TEST_F(Hotkeys, F9UsesTheLastItemAgainUntilItIsGone) {
  inventory.add(GOLD, 1);
  input_state.repeat_use_item = GOLD;
  input_state.repeat_use_dir = make_key(scan::PAD_6, '6');
  input_.key(make_key(scan::F9, 0));
  pass();
  EXPECT_EQ((std::vector<std::string>{"U 100 6 5 1 1"}), lines_sent()) << "at the remembered step";
  inventory.clear();
  // Eleven passes of 100 ms put the second press 1.1 seconds after the first use.
  for (int i = 0; i < 11; ++i) pass(100);
  input_.key(make_key(scan::F9, 0));
  pass();
  EXPECT_TRUE(display_.said("You no longer have that item!"));
  EXPECT_TRUE(lines_sent().empty());
}

class MultiDrop : public InputTest {};

// The items must differ, because selecting one already on the list changes its count instead of
// adding an entry. The ids 0x100 to 0x109 fill the list, and 0x140 is new to it.
TEST_F(MultiDrop, TheEleventhItemIsOneTooMany) {
  for (int i = 0; i < MAX_DROP_ITEMS; ++i) select_items_to_drop(Item(0x100 + i));
  EXPECT_EQ(10, item_drop.size());
  select_items_to_drop(Item(0x140));
  EXPECT_TRUE(display_.said("Max 10 items can be dropped at a time."));
  EXPECT_EQ(10, item_drop.size());
}

// Repeated selection goes round: 1, then the 7 held, then off the list, which also removes the
// entry, so size() is back at 0. With a single gold coin the second step is skipped, and 1 goes
// straight to 0.
TEST_F(MultiDrop, OneThenTheWholeStackThenNone) {
  inventory.add(ARROWS, 7);
  inventory.add(GOLD, 1);
  select_items_to_drop(ARROWS);
  EXPECT_EQ(1, item_drop.get_count(ARROWS));
  select_items_to_drop(ARROWS);
  EXPECT_EQ(7, item_drop.get_count(ARROWS));
  select_items_to_drop(ARROWS);
  EXPECT_EQ(0, item_drop.get_count(ARROWS));
  EXPECT_EQ(0, item_drop.size());
  select_items_to_drop(GOLD);
  select_items_to_drop(GOLD);
  EXPECT_EQ(0, item_drop.get_count(GOLD)) << "a single one has no stack to take";
}

// held is how many copies the player has, readied how many of them are in use, and count how many
// he asks to drop. not_dropped is the value request_drop() should return.
struct DropCase {
  const char* name;
  int held, readied, count;
  bool dm;
  bool not_dropped;
  const char* sent;  // "" for nothing
};

class RequestDrop : public InputTest, public ::testing::WithParamInterface<DropCase> {};

// The first readied copy goes in the weapon slot and the second in the shield slot, so both slots
// must count towards what is kept back.
TEST_P(RequestDrop, OneReadiedCopyStays) {
  const DropCase& c = GetParam();
  me.dm = c.dm;
  if (c.readied >= 1) me.weapon = LONGSWORD;
  if (c.readied >= 2) me.shield = LONGSWORD;
  // With "x" passed in, the line is sent at once. DropsCollectedForOneLineAreJoinedAndNotSent
  // below passes a string that gathers the lines instead.
  std::string collected = "x";
  EXPECT_EQ(c.not_dropped, request_drop(LONGSWORD, c.count, c.held, 4, 6, collected));
  const std::vector<std::string> sent = lines_sent();
  if (*c.sent)
    EXPECT_EQ((std::vector<std::string>{c.sent}), sent);
  else
    EXPECT_TRUE(sent.empty());
}

// Readied copies are taken off what may be dropped: 3 held with 1 readied and 3 asked for sends 2,
// and 2 held with 2 readied leaves nothing to send. A dungeon master is exempt and drops even his
// single readied copy. The numbers in the line are the cell, the item and the quantity.
INSTANTIATE_TEST_SUITE_P(Client, RequestDrop,
                         ::testing::Values(DropCase{"NotReadied", 3, 0, 3, false, false, "d 4 6 2 3"},
                                           DropCase{"SingleReadiedCopy", 1, 1, 1, false, true, ""},
                                           DropCase{"ThreeHeldOneReadied", 3, 1, 3, false, false, "d 4 6 2 2"},
                                           DropCase{"OneOfTwoHeldOneReadied", 2, 1, 1, false, false, "d 4 6 2 1"},
                                           DropCase{"BothReadied", 2, 2, 2, false, true, ""},
                                           DropCase{"NoneHeld", 0, 0, 1, false, true, ""},
                                           DropCase{"DungeonMasterReadied", 1, 1, 1, true, false, "d 4 6 2 1"}),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// The parts are joined by a colon with none at the end. The result is false, meaning the drop was
// accepted, although nothing has been sent yet; sending the joined text is left to the caller.
TEST_F(MultiDrop, DropsCollectedForOneLineAreJoinedAndNotSent) {
  std::string collected;
  EXPECT_FALSE(request_drop(ARROWS, 4, 9, 5, 5, collected));
  EXPECT_FALSE(request_drop(GOLD, 2, 2, 5, 5, collected));
  EXPECT_EQ("d 5 5 a0 4:d 5 5 100 2", collected);
  EXPECT_TRUE(lines_sent().empty());
}

// told is the complete list of messages in order, so an extra message fails the case as much as a
// missing one.
struct CommandCase {
  const char* name;
  const char* line;
  std::vector<std::string> told;
};

class ClientCommand : public InputTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ClientCommand, IsTheClientsAloneAndNeverSent) {
  const CommandCase& c = GetParam();
  // Messages left from the fixture's setup would break the exact comparison below.
  display_.messages.clear();
  do_client_command(c.line);
  EXPECT_EQ(c.told, display_.messages);
  EXPECT_TRUE(lines_sent().empty());
}

// An unknown command is named without its arguments. Too few numbers, words and a number too large
// for an int all get the same usage text, whereas a size below 800x600 has its own message. A lone
// "#" and a successful resize say nothing.
INSTANTIATE_TEST_SUITE_P(
    Client, ClientCommand,
    ::testing::Values(CommandCase{"TooSmall", "#res 640 480", {"Minimum res 800x600"}},
                      CommandCase{"Unknown", "#foo", {"Unknown client command: foo"}},
                      CommandCase{"UnknownWithArguments", "#foo bar baz", {"Unknown client command: foo"}},
                      CommandCase{"Usage", "#res 1024", {"Usage: #res resx resy", "Current resolution: 800 x 600, tilesize=32"}},
                      CommandCase{"NotANumber", "#res x y", {"Usage: #res resx resy", "Current resolution: 800 x 600, tilesize=32"}},
                      CommandCase{"HugeNumber", "#res 99999999999 9", {"Usage: #res resx resy", "Current resolution: 800 x 600, tilesize=32"}},
                      CommandCase{"Tiles", "#rg", {"tiles reloaded"}},
                      CommandCase{"LoneHash", "#", {}},
                      CommandCase{"Resize", "#res 1024 768", {}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// A result other than 0 means the screen refused, and the old 800 stays. The display is asked both
// times, hence the count of 2, and the accepted size is already in client.cfg when the command
// returns.
TEST_F(InputTest, ANewResolutionIsKeptInTheSettingsOnlyWhenTheScreenTakesIt) {
  display_.resolution_result = 1;
  do_client_command("#res 1280 1024");
  EXPECT_EQ(800, res_x);
  display_.resolution_result = 0;
  do_client_command("#res 1280 1024");
  EXPECT_EQ(1280, res_x);
  EXPECT_EQ(1024, res_y);
  EXPECT_EQ(2, display_.count("set_resolution 1280 1024"));
  EXPECT_NE(std::string::npos, slurp("client.cfg").find("res_x=1280"));
}

// Stats are cut and not rounded: 15.7 is sent as 15 and 9.9 as 9. The gold field is 250 and not
// 290, since the 40 banked coins have a different item id.
TEST_F(InputTest, TheTenSecondReportCarriesStatsGoldAndTheLevel) {
  me.str = 15.7f;
  me.dex = 12.2f;
  me.intel = 9.9f;
  inventory.add(GOLD, 250);
  inventory.add(Item(static_cast<int32_t>(0x40000100u)), 40);  // banked gold is not carried
  cmap.vis = 1;
  // Other lines may be sent during the ten seconds, so only those starting with x are kept.
  // Calling this also uses up the lines seen so far.
  const auto reports = [this] {
    std::vector<std::string> out;
    for (const std::string& line : lines_sent())
      if (line[0] == 'x') out.push_back(line);
    return out;
  };
  // 100 passes of 100 ms make exactly 10000 ms, which is not yet enough; the single millisecond
  // after it brings the report.
  for (int i = 0; i < 100; ++i) pass(100);
  EXPECT_TRUE(reports().empty()) << "ten seconds are not more than ten";
  pass(1);
  EXPECT_EQ((std::vector<std::string>{"x 15 12 9 0 250 1 1"}), reports());
}

// The lines are compared in one go at the end, so their order must follow the calls. The last
// number of a "U" line is 0 for the player's own cell and 1 for the cell beside it.
TEST_F(InputTest, SmallSendersWriteTheirLines) {
  use_item_at(GOLD, 5, 5, 0);
  use_item_at(GOLD, 6, 5, 0);
  use_item_here(DECK);
  request_item(4, 4, 2);
  request_look(3, 2, 2);
  // request_make() takes the count and the tool from dispatch, so they are set first; they become
  // the 3 and the 101 in "cm 2 3 101".
  dispatch.craft_count = 3;
  dispatch.craft_tool = Item(0x101);
  request_make(LONGSWORD);
  request_make(Item());
  EXPECT_EQ(Item(), input_state.repeat_item) << "an invalid recipe is remembered but not sent";
  me.direction = DIR_NORTH;
  face_cell(4, 6);
  // The player's own cell gives no direction, so this sends nothing and leaves him facing
  // southwest from the call before.
  face_cell(5, 5);
  talk(6, 6);
  trade_basket.add(GOLD, 30, 7);
  trade_basket.add(DECK, 1, 2);
  // Two basket entries make two "j" lines, and a third of zeros follows them. The basket is empty
  // afterwards.
  send_trade_list(140, 5, true, GOLD);
  EXPECT_EQ(0, trade_basket.count);
  EXPECT_EQ((std::vector<std::string>{"U 100 5 5 1 0", "U 100 6 5 1 1", "U 101 5 5 1 0", "g 4 4 1 2", "s 3 2 2",
                                      "cm 2 3 101", "r 6", "j 100 30 140 7 1 1", "j 101 1 140 2 1 1",
                                      "j 0 0 0 0 0 0"}),
            lines_sent());
  EXPECT_EQ(DIR_SOUTHWEST, me.direction);
  EXPECT_TRUE(display_.said("Stop talking to yourself!"));
}

// No pass() is run, so view_map() itself must draw the overview.
TEST_F(InputTest, TheMapViewOpens) {
  view_map();
  EXPECT_EQ(MAP, gc_interface_mode);
  EXPECT_EQ(1, display_.count("set_map_view on"));
  EXPECT_EQ(1, display_.count("draw_map_overview"));
  EXPECT_TRUE(display_.said("Viewing map ... press ESC when done."));
}

// The highlighted row counts only while the list is shown. For the unidentified item the bits
// 0x00300000 are removed and the top bit stays, so 0x80300002 becomes 0x80000002; a plain
// longsword comes back unchanged.
TEST_F(InputTest, AnUnidentifiedHighlightedItemShowsOnlyItsLook) {
  display_.highlighted = Item(static_cast<int32_t>(0x80300002u));  // an unidentified magic longsword
  EXPECT_FALSE(get_highlighted_item().isValid()) << "no list shown";
  display_.list_shown = true;
  EXPECT_EQ(Item(static_cast<int32_t>(0x80000002u)), get_highlighted_item());
  display_.highlighted = LONGSWORD;
  EXPECT_EQ(LONGSWORD, get_highlighted_item());
}

}  // namespace
