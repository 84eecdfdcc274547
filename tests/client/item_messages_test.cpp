// The server's lines that keep the client's inventory in step ('I', 'J', 'k', 'l'), fill the
// merchant and crafting lists ('u', 'c'), and tell of skills, spells and the party ('S',
// 's', 'p'); and readying equipment by the client's rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/item_messages.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/ids.h"
#include "client/registry/party.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "tests/client/input_fixture.h"
#include "tests/client/item_lines_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Feeds server lines to the client and checks the messages told, the replies sent and the state
// left in inventory, me, selection_list and the party. line() hands over one line as if it had
// arrived; shown() and sent() return what has gathered since their last call, so a skipped call
// leaves its texts for the next check. State carries over from line to line within a test, and
// later expectations build on earlier lines. The last test calls ready_item directly and puts the
// player back to a known state before each case.
class ItemLines : public ItemLinesTest {
 protected:
  // The money messages take their wording from these two settings, the singular one for an amount
  // of exactly 1.
  ItemLines() { common_config.set("currency_long", "gold coins"), common_config.set("currency_long_single", "gold coin"); }
  static std::string text(const Item& item) { return item.str(); }
  // The message of an item's name in its colour, as the side panel's default colour shows it.
  static std::string coloured(const std::string& name, const std::string& rest) {
    // The same control character stands before and after the name, and rest follows as it is, so
    // callers give it its own leading space.
    return std::string(1, '\x10').append(name).append(1, '\x10').append(rest);
  }
};

// One 'I' line with what it shows and leaves. The cases share one inventory, so quantity is a
// running total and not the amount received: money goes 250, then 251, then 260, and a new row
// must count what the rows above it added.
struct ReceiveCase {
  const char* name;
  std::string line;
  Texts texts;
  int quantity;  // of the item afterwards
  Item item;
};

// The fields are the item's code in hex, the amount and a quiet flag, so "I 100 9 1" adds 9 coins
// without a word. An amount of 0 or less, a code without a definition or a missing flag changes
// nothing. A token is added but not told, even with the flag at 0.
TEST_F(ItemLines, ReceivedItemsAreAddedAndTold) {
  const Item gold(MONEY), mail(ARMOUR), potion(POTION), token(BASE_TOKEN);
  const ReceiveCase cases[] = {
      {"money", "I 100 250 0", {"You got 250 gold coins."}, 250, gold},
      {"one coin", "I 100 1 0", {"You got 1 gold coin."}, 251, gold},
      {"quiet money", "I 100 9 1", {}, 260, gold},
      {"a torso's pieces", "I " + text(mail) + " 20 0", {coloured("mail", " added to inventory (20 pieces).")}, 20, mail},
      {"other items", "I " + text(potion) + " 20 0", {coloured("potion", " added to inventory (20 in total).")}, 20, potion},
      {"one item", "I " + text(potion) + " 1 0", {coloured("potion", " added to your inventory.")}, 21, potion},
      {"nothing", "I " + text(potion) + " 0 0", {}, 21, potion},
      {"a negative amount", "I " + text(potion) + " -4 0", {}, 21, potion},
      {"a token", "I " + text(token) + " 1 0", {}, 1, token},
      {"no item code", "I 258 5 0", {}, 0, Item(0x258)},
      {"a short line", "I " + text(potion) + " 5", {}, 21, potion},
  };
  for (const ReceiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    line(c.line);
    EXPECT_EQ(c.texts, shown());
    EXPECT_EQ(c.quantity, inventory.get_qty(c.item));
  }
  // A stack cannot grow past what its count holds.
  line("I " + text(potion) + " 2147483647 0");
  // 21 + 2147483647 does not fit a 32-bit int. The whole amount is refused and not cut down to
  // what would fit, so the count stays 21.
  EXPECT_EQ(21, inventory.get_qty(potion));
}

TEST_F(ItemLines, RemovedItemsAreToldUnlessQuietOrTokens) {
  inventory.add(Item(POTION), 5, 1);
  inventory.add(Item(BASE_TOKEN), 1, 1);
  line("J " + text(Item(POTION)) + " 2 0");
  EXPECT_EQ(Texts{"potion (x2) removed from inventory!"}, shown());
  line("J " + text(Item(POTION)) + " 1 1");
  line("J " + text(Item(BASE_TOKEN)) + " 1 0");
  // Without the quiet flag the line is ignored, so 5 - 2 - 1 leaves 2 potions and not 1.
  line("J " + text(Item(POTION)) + " 1");
  EXPECT_EQ(Texts{}, shown());
  EXPECT_EQ(2, inventory.get_qty(Item(POTION)));
  EXPECT_EQ(0, inventory.get_qty(Item(BASE_TOKEN)));
}

// The 'k' line gives the old code, the new code and a flag. Inventory and worn equipment follow in
// either case. The hotkeys follow only when the change may be known, and each changed one is
// reported to the server.
TEST_F(ItemLines, ACodeChangeFollowsIntoEquipmentAndHotkeysUnlessItIsASecretCurse) {
  const Item ring(RING);
  Item cursed = ring;
  set_as_cursed(cursed);
  inventory.add(ring, 1, 1);
  me.ring1 = ring;
  me.item_binds[4] = ring;
  line("k " + text(ring) + " " + text(cursed) + " 0");
  EXPECT_EQ(1, inventory.get_qty(cursed));
  EXPECT_EQ(cursed, me.ring1);
  EXPECT_EQ(ring, me.item_binds[4]) << "the hotkey does not give the curse away";
  EXPECT_EQ(std::vector<std::string>{}, sent());

  // The extra bit lies above the base code, so this is a different item that still has 3006 in its
  // low 16 bits.
  const Item known = Item(RING | 0x10000);
  // The first line left hotkey 4 on the plain ring, so both hotkeys are set to the cursed code by
  // hand to give the next line something to change.
  me.item_binds[9] = cursed;
  me.item_binds[4] = cursed;
  line("k " + text(cursed) + " " + text(known) + " 1");
  EXPECT_EQ(known, me.ring1);
  EXPECT_EQ(known, me.item_binds[9]);
  // One report goes out for each changed hotkey, in slot order, although 9 was set before 4.
  EXPECT_EQ((std::vector<std::string>{"n i 4 " + text(known), "n i 9 " + text(known)}), sent());
  // The letter counts as a field: this line has three and the next one five, and both are dropped.
  line("k " + text(known) + " " + text(ring));
  line("k " + text(known) + " " + text(ring) + " 1 extra");
  EXPECT_EQ(known, me.ring1) << "a line needs exactly four fields";
}

TEST_F(ItemLines, IdentifyingNamesEachItemAndAsksForTheInventoryWhenTheSumsDiffer) {
  Item unknown(POTION);
  set_as_unidentified(unknown);
  inventory.add(unknown, 3, 1);
  inventory.add(Item(HAT), 1, 1);
  Item banked = put_in_bank(unknown);
  inventory.add(banked, 1, 1);

  // This is the inventory as the server would have it after identifying. The banked potion is left
  // out on purpose: the sums still agree although the client holds it, so banked items do not
  // count towards the sum.
  ItemList expected;
  expected.add(Item(POTION), 3, 1);
  expected.add(Item(HAT), 1, 1);
  line(sprintf_to_string("l i %x 0", expected.checksum(false)));
  // One message is told for the stack of 3, not one for each potion.
  EXPECT_EQ(Texts{"potion identified!"}, shown());
  EXPECT_EQ(3, inventory.get_qty(Item(POTION)));
  EXPECT_EQ(1, inventory.get_qty(banked)) << "banked items stay as they are";
  EXPECT_EQ(std::vector<std::string>{}, sent());

  // The client holds the same items as before, so only the wrong sum can cause the request "i" for
  // the whole inventory.
  line("l i 1234 0");
  EXPECT_EQ(std::vector<std::string>{"i"}, sent());
  line("l i");
  EXPECT_EQ(std::vector<std::string>{}, sent());
}

// The last field of the 'l u' line says whether hidden curses may be revealed. With 0 the amulet
// keeps its cursed code and nothing is said of it. With 1 only the amulet is named, as the ring
// was already freed by the first line.
TEST_F(ItemLines, UncursingLeavesHiddenCursesUnlessRevealed) {
  Item open_curse(RING), hidden_curse(AMULET);
  set_visible_curse(open_curse);
  set_as_cursed(hidden_curse);
  inventory.add(open_curse, 1, 1);
  inventory.add(hidden_curse, 1, 1);
  line("l u 0 0");
  EXPECT_EQ(Texts{"ring uncursed!"}, shown());
  EXPECT_EQ(1, inventory.get_qty(hidden_curse));
  line("l u 0 1");
  EXPECT_EQ(Texts{"amulet uncursed!"}, shown());
}

TEST_F(ItemLines, MerchantAndCraftingEntries) {
  // Several entries can share one line, each opening with "u:" and giving code, quantity and
  // price. The price ends up in slot, and -1 stands for an unlimited stock.
  line("u:" + text(Item(SWORD)) + " -1 50u:" + text(Item(HAT)) + " 3 20u:" + text(Item(HAT)) + " 3 20u:broken 1");
  ASSERT_EQ(3, selection_list.count) << "equal entries are not merged; a short one is left out";
  EXPECT_EQ(-1, selection_list.head->quantity);
  EXPECT_EQ(50, selection_list.head->slot);

  // An entry of zeros opens a new crafting list: it clears the merchant's rows and asks the
  // question.
  line("c 0 0 0");
  EXPECT_EQ(Texts{"What would you like to make?"}, shown());
  EXPECT_EQ(0, selection_list.count);
  line("c " + text(Item(HAT)) + " 1 2 3");
  EXPECT_EQ(0, selection_list.count) << "three numbers are not enough";
  // Four numbers follow the code, then the materials after the '@'. Of 1, 2, 3 and 4000 the second
  // goes to slot and the fourth to y.
  line("c " + text(Item(HAT)) + " 1 2 3 4000@2 cloth, 1 needle");
  ASSERT_EQ(1, selection_list.count);
  EXPECT_EQ("2 cloth, 1 needle", selection_list.head->text);
  EXPECT_EQ(2, selection_list.head->slot);
  EXPECT_EQ(4000, selection_list.head->y) << "the crafting time";
}

TEST_F(ItemLines, SkillValuesAreToldWhenTheWholeNumberChanges) {
  // The tables are global and may already be loaded by an earlier test, so they are loaded only
  // when empty.
  if (sc.max_skills() == 0) load_bundled_tables();
  ASSERT_GT(sc.max_skills(), 0) << "the test needs the skill table";
  const std::string skill = sc.get_skillname(0);
  me.skills[0] = 10.5f;
  // From 10.5 to 10.9 the whole number stays 10, so the value is stored without a message.
  line("S 0 10.9");
  EXPECT_EQ(Texts{}, shown());
  EXPECT_FLOAT_EQ(10.9f, me.skills[0]);
  line("S 0 11.0");
  EXPECT_EQ(Texts{"\x12Your skill in " + skill + " is now 11."}, shown());
  // The fraction is cut off and not rounded: 9.5 is told as 9. A loss is told just like a gain.
  line("S 0 9.5");
  EXPECT_EQ(Texts{"\x12Your skill in " + skill + " is now 9."}, shown());
  line("S 0");
  // A value that is not a number is dropped, as is the line without one above, and the skill keeps
  // 9.5.
  line("S 0 nan");
  EXPECT_FLOAT_EQ(9.5f, me.skills[0]);
  line("S 5000 3.0");
  EXPECT_EQ(Texts{"\x12Your skill in " + skill + " is now 3."}, shown()) << "told, but stored nowhere";
}

// A spell already known is not added twice, and a negative number is not added at all.
TEST_F(ItemLines, SpellsAreLearnedOnce) {
  if (!spells.is_valid_id(0)) load_bundled_tables();
  line("s 0");
  line("s 0");
  line("s -3");
  EXPECT_EQ(std::vector<int>{0}, me.known_spells);
}

TEST_F(ItemLines, PartyLinesAddRemoveAndClear) {
  // The party line carries only the number 3, so the member's name has to come from this registry
  // entry.
  ids::set(3, "Bert", 'g', "", "");
  line("p 1 3 a0 90 3 4 1 0 50 20 12");
  // find() gives the member's index, so 0 means the first place and not a failure.
  ASSERT_EQ(0, party::find(3));
  EXPECT_EQ("Bert", party::at(0).name);
  EXPECT_EQ(0xa0, party::at(0).code);
  EXPECT_EQ(12, party::at(0).lvl);
  // This record lacks the last number, the level, and is refused whole instead of being added with
  // a gap.
  line("p 1 4 a0 90 3 4 1 0 50 20");
  EXPECT_EQ(1, party::count()) << "a record needs all its numbers";
  line("p 0 3");
  EXPECT_EQ(0, party::count());
  // The member was just removed by number, so he is added again to give "p 2", which clears the
  // party, something to clear.
  line("p 1 3 a0 90 3 4 1 0 50 20 12");
  line("p 2");
  EXPECT_EQ(0, party::count());
}

// Readying: the state before, the item, and what it leaves.
struct ReadyCase {
  const char* name;
  // Runs after the reset and after the pack is filled, so it sets only what its case needs.
  std::function<void()> before;
  Item item;
  Texts texts;
  std::function<bool()> after;
};

// Each call gives an item with the same code, so a case can compare a slot with a fresh
// cursed(HAT).
Item cursed(int base) {
  Item item(base);
  set_as_cursed(item);
  return item;
}

class Readying : public ItemLines {
 protected:
  // The loop below does not reset this perk, so all cases run with it; a second sword in the
  // offhand depends on it.
  Readying() { me.perks[PERK_DUAL_WIELD] = true; }
  // One copy of each is carried. Readying a worn item without a spare takes it off, so a case that
  // wants a second ring or sword worn adds another copy first.
  static void carry_one_of_each() {
    inventory.clear();
    for (int base : {SWORD, GREATSWORD, SHIELD, ARMOUR, RING, AMULET, HAT, BOOTS, WAND}) inventory.add(Item(base), 1, 1);
  }
};

// Readying works as a switch. With one sword carried and wielded, readying it empties the hand;
// with two carried, the second goes to the offhand. A refusal gives a text and leaves the slots as
// they were, while an item without a definition is ignored silently.
TEST_F(Readying, TheRulesOfTheSlots) {
  const Item sword(SWORD), great(GREATSWORD), shield(SHIELD), ring(RING), mail(ARMOUR), hat(HAT);
  const ReadyCase cases[] = {
      {"a sword into the hand", [] {}, sword, {}, [&] { return me.weapon == sword && !me.shield.isValid(); }},
      {"a second copy into the offhand", [&] { me.weapon = sword; inventory.add(sword, 1, 1); }, sword, {},
       [&] { return me.weapon == sword && me.shield == sword; }},
      {"the wielded sword again", [&] { me.weapon = sword; me.shield = sword; }, sword, {},
       [&] { return !me.weapon.isValid() && me.shield == sword; }},
      {"a single sword taken off", [&] { me.weapon = sword; }, sword, {}, [&] { return !me.weapon.isValid(); }},
      {"a second ring", [&] { me.ring1 = ring; inventory.add(ring, 1, 1); }, ring, {},
       [&] { return me.ring1 == ring && me.ring2 == ring; }},
      {"the second ring off takes both", [&] { me.ring1 = me.ring2 = ring; }, ring, {},
       [&] { return !me.ring1.isValid() && !me.ring2.isValid(); }},
      {"a cursed hat stays", [&] { me.hat = cursed(HAT); }, cursed(HAT), {"That item is cursed and cannot be unreadied!"},
       [&] { return me.hat == cursed(HAT); }},
      {"a dungeon master takes it off", [&] { me.hat = cursed(HAT); me.dm = true; }, cursed(HAT), {},
       [&] { return !me.hat.isValid(); }},
      {"a two-handed weapon clears the offhand", [&] { me.weapon = sword; me.shield = shield; }, great, {},
       [&] { return me.weapon == great && !me.shield.isValid(); }},
      {"a shield beside a two-handed weapon", [&] { me.weapon = great; }, shield,
       {"You can't equip a shield when wielding a 2H weapon."}, [&] { return !me.shield.isValid(); }},
      {"a shield beside a sword", [&] { me.weapon = sword; }, shield, {}, [&] { return me.shield == shield; }},
      {"a cursed shield blocks another", [&] { me.shield = cursed(SHIELD); }, shield,
       {"The shield/offhand weapon you have equipped is cursed!"}, [&] { return me.shield == cursed(SHIELD); }},
      {"no two-handed melee weapons", [&] { me.perks[PERK_NO_2H_MELEE_WEAPONS] = true; }, great,
       {"You may not use a two handed melee weapon."}, [&] { return !me.weapon.isValid(); }},
      {"disarmed", [&] { me.set_health(HN_DISARMED, 5); }, great,
       {"You cannot equip right now because you've been disarmed!"}, [&] { return !me.weapon.isValid(); }},
      {"a cursed weapon in hand", [&] { me.weapon = cursed(WAND); }, great,
       {"The weapon you have already equipped is cursed!"}, [&] { return me.weapon == cursed(WAND); }},
      {"a cursed offhand and two hands", [&] { me.shield = cursed(SHIELD); }, great, {"Your offhand item is cursed!"},
       [&] { return !me.weapon.isValid(); }},
      {"a cursed greatsword welds", [&] { inventory.add(cursed(GREATSWORD), 1, 1); }, cursed(GREATSWORD),
       {"The greatsword welds itself to your hands!"}, [&] { return me.weapon == cursed(GREATSWORD); }},
      {"armour", [] {}, mail, {}, [&] { return me.armour == mail; }},
      {"cursed armour worn", [&] { me.armour = cursed(ARMOUR); }, mail, {"The armour you are already wearing is cursed!"},
       [&] { return me.armour == cursed(ARMOUR); }},
      {"cursed boots weld", [&] { inventory.add(cursed(BOOTS), 1, 1); }, cursed(BOOTS),
       {"The boots welds itself to your feet!"}, [&] { return me.boots == cursed(BOOTS); }},
      {"rings fill the free finger", [&] { me.ring1 = cursed(RING); }, ring, {}, [&] { return me.ring2 == ring; }},
      {"no finger free", [&] { me.ring1 = me.ring2 = cursed(RING); }, ring, {"Unequip one of your readied rings first!"},
       [&] { return me.ring1 == cursed(RING); }},
      {"requirements", [&] { PLAYER_LEVELS = true; wl.defs[HAT]->level_req = 99; me.lvl = 1; }, hat,
       {"Item requirements not met."}, [&] { return !me.hat.isValid(); }},
      {"any other item in hand", [&] { me.shield = shield; }, Item(WAND), {},
       [&] { return me.weapon == Item(WAND) && me.shield == shield; }},
      {"an item without a definition", [] {}, Item(3999), {}, [&] { return !me.weapon.isValid(); }},
  };
  for (const ReadyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A number without a slot gives null, so the loop can run over a fixed range.
    for (int i = 0; i < 16; ++i)
      if (Item* slot = me.equipment_slot(i)) *slot = Item();
    me.ammo = Item();
    // Left on, this would let the cases after the dungeon master's take off cursed items and fail.
    me.dm = false;
    me.perks[PERK_NO_2H_MELEE_WEAPONS] = false;
    me.set_health(HN_DISARMED, 0);
    PLAYER_LEVELS = false;
    // This clears the inventory, so it has to come before the case adds its own spare or cursed
    // copy.
    carry_one_of_each();
    c.before();
    ready_item(c.item);
    EXPECT_EQ(c.texts, shown());
    EXPECT_TRUE(c.after()) << "weapon " << me.weapon.str() << " offhand " << me.shield.str() << " rings "
                           << me.ring1.str() << " " << me.ring2.str();
  }
  // The switch is global and would reach other tests if the requirements case were ever the last
  // row.
  PLAYER_LEVELS = false;
}

}  // namespace
