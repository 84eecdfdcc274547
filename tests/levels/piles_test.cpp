// Item piles on the server level.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "smap_fixture.h"

namespace {

using Piles = SMapTest;

// pile_text() lists the records from the top down as quantity, "x" and the code in hex, then "@"
// with the owner, "n" for not saved, "t" with the time stamp and "f" for furniture. So
// "1x1f3@Annnt55" is one sword of Ann's that is not saved, stamped 55.
TEST_F(Piles, PilingPutsOnTop) {
  auto map = open_level(4, 4);
  EXPECT_EQ(0, map->pile_item(1, 1, 2, Item(I_BREAD), false, 0, ""));
  EXPECT_EQ(0, map->pile_item(1, 1, 1, Item(I_SWORD), true, 55, "Ann"));
  EXPECT_EQ(0, map->pile_item(1, 1, 0, Item(I_SWORD), false, -1, "")) << "a quantity of 0 adds nothing";
  // Columns run from 0 to 3 here, so 4 lies outside the level and the call answers 1.
  EXPECT_EQ(1, map->pile_item(4, 1, 1, Item(I_SWORD), false, -1, ""));
  EXPECT_EQ("1x1f3@Annnt55 2x101", pile_text(*map, 1, 1));
}

// Each case adds five loaves to a pile of three loaves over a sword. They join to 8 only if the
// new items have no owner and the same no-save setting. For saved items without an owner the time
// stamp is dropped, so a stamp of 30 does not keep them apart.
TEST_F(Piles, OnlyOwnerlessStackablesOfTheSameKeepingJoin) {
  struct Case {
    const char* label;
    int qty;
    bool nosave;
    int time;
    const char* owner;
    const char* expected;
  } cases[] = {
      {"same item, same no-save", 5, false, -1, "", "8x101 1x1f3"},
      {"with an owner", 5, false, 30, "Bob", "5x101@Bobt30 3x101 1x1f3"},
      {"other no-save", 5, true, -1, "", "5x101n 3x101 1x1f3"},
      {"time stamp dropped", 5, false, 30, "", "8x101"  " 1x1f3"},
      {"time stamp kept when not saved", 5, true, 30, "", "5x101nt30 3x101 1x1f3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = open_level(4, 4);
    map->pile_item(2, 2, 1, Item(I_SWORD), false, -1, "");
    map->pile_item(2, 2, 3, Item(I_BREAD), false, -1, "");
    EXPECT_EQ(0, map->add_item(2, 2, c.qty, Item(I_BREAD), c.nosave, c.time, c.owner));
    EXPECT_EQ(c.expected, pile_text(*map, 2, 2));
  }
  // With nothing to join, an ownerless stackable item is piled without a time stamp.
  auto map = open_level(4, 4);
  map->add_item(0, 0, 2, Item(I_BREAD), false, 77, "");
  EXPECT_EQ("2x101", pile_text(*map, 0, 0));
  // A named item is another item.
  Item named(I_BREAD);
  // The name is part of what makes two items equal, so the code alone does not let them join.
  named.setName("Pie");
  map->add_item(0, 0, 1, named, false, -1, "");
  EXPECT_EQ("1x101..Pie 2x101", pile_text(*map, 0, 0));
}

// Items put down join one stack, the topmost that lies loose: never what a chest holds (what
// lies under it), never the level's furniture, and only one that can take them all; else
// they lie as a record of their own. Nothing is counted twice, nothing cut off.
TEST_F(Piles, ItemsPutDownJoinOneLooseStackThatTakesThemAll) {
  // Only the topmost loose stack that matches is considered. If it cannot take the whole quantity,
  // nothing is split and no lower stack is tried. The bound is INT_MAX: 2147483642 and 5 just
  // reach it, while 2147483645 and 5 would pass it, so the five lie on top as a new record. A
  // chest ends the search, since what lies under it counts as its contents, but furniture such as
  // the table is simply passed over.
  const struct {
    const char* label;
    const char* pile;  // top first
    int qty;
    bool nosave;
    const char* after;
  } cases[] = {
      {"two loose stacks: the topmost", "3x101 1x1f3 4x101", 2, false, "5x101 1x1f3 4x101"},
      {"loose above a chest and inside it: the loose one", "3x101 1x108 4x101", 2, false, "5x101 1x108 4x101"},
      {"only inside a chest: on top of it", "1x108 4x101", 2, false, "2x101 1x108 4x101"},
      {"under a chest inside another", "1x1f3 1x108 1x108 4x101", 2, false, "2x101 1x1f3 1x108 1x108 4x101"},
      {"the furniture is passed over", "3x101f 1x150f 4x101", 2, false, "3x101f 1x150f 6x101"},
      {"an owner's stack is passed over", "3x101@Bob 4x101", 2, false, "3x101@Bob 6x101"},
      {"saved joins saved", "3x101n 4x101", 2, false, "3x101n 6x101"},
      {"not saved joins not saved", "3x101 4x101n 5x101n", 2, true, "3x101 6x101n 5x101n"},
      {"up to the bound", "2147483642x101", 5, false, "2147483647x101"},
      {"past the bound: on its own", "2147483645x101", 5, false, "5x101 2147483645x101"},
      {"past the bound, though a lower one could take it", "2147483645x101 1x1f3 3x101", 5, false,
       "5x101 2147483645x101 1x1f3 3x101"},
      {"nothing", "3x101", 0, false, "3x101"},
      {"less than nothing", "3x101", -2, false, "3x101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = open_level(4, 4);
    lay_pile(*map, 2, 2, c.pile);
    // Reading the pile back first makes sure that a failure further down comes from add_item() and
    // not from a starting pile laid wrongly.
    ASSERT_EQ(c.pile, pile_text(*map, 2, 2));
    EXPECT_EQ(0, map->add_item(2, 2, c.qty, Item(I_BREAD), c.nosave, -1, ""));
    EXPECT_EQ(c.after, pile_text(*map, 2, 2));
  }
}

// The item file's piles joined to the level's (once the file could be read) stack as the same
// items put down there would: onto the same record, or none.
TEST_F(Piles, AFilesRecordJoinsTheStackItsItemsPutDownWould) {
  // The same five loaves reach one level through add_item() and the other as a line of item text.
  // Both must choose the same stack. The results differ only where no stack can take them: past
  // the bound, items put down go on top, while the record from the text goes underneath the full
  // stack.
  const struct {
    const char* label;
    const char* pile;  // top first
    const char* dropped;
    const char* joined;
  } cases[] = {
      {"two loose stacks", "3x101 1x1f3 4x101", "8x101 1x1f3 4x101", "8x101 1x1f3 4x101"},
      {"loose above a chest and inside it", "3x101 1x108 4x101", "8x101 1x108 4x101", "8x101 1x108 4x101"},
      {"only inside a chest", "1x108 4x101", "5x101 1x108 4x101", "5x101 1x108 4x101"},
      {"under the furniture", "1x150f 2x101", "1x150f 7x101", "1x150f 7x101"},
      {"past the bound", "2147483645x101", "5x101 2147483645x101", "2147483645x101 5x101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto dropped = open_level(4, 4), joined = open_level(4, 4);
    lay_pile(*dropped, 2, 2, c.pile);
    lay_pile(*joined, 2, 2, c.pile);
    EXPECT_EQ(0, dropped->add_item(2, 2, 5, Item(I_BREAD), false, -1, ""));
    // The fields are the code in hex, the quantity, x and y.
    joined->join_items("ITEM 101 5 2 2 \n");
    EXPECT_EQ(c.dropped, pile_text(*dropped, 2, 2));
    EXPECT_EQ(c.joined, pile_text(*joined, 2, 2));
  }
}

TEST_F(Piles, RefusedItems) {
  auto map = open_level(4, 4);
  EXPECT_EQ(1, map->add_item(1, 1, 1, Item(0), false, -1, ""));
  // The low 12 bits hold the base code, so 0x1000 is not zero as a number but still names no item.
  EXPECT_EQ(1, map->add_item(1, 1, 1, Item(0x1000), false, -1, "")) << "base code 0";
  EXPECT_EQ(1, map->add_item(1, 1, 1, Item(I_UNDEFINED), false, -1, ""));
  EXPECT_EQ(1, map->add_item(-1, 1, 1, Item(I_BREAD), false, -1, ""));
  EXPECT_EQ(1, map->add_item_to_pile_bottom(1, 1, 1, Item(I_UNDEFINED), false, -1));
  EXPECT_EQ("", pile_text(*map, 1, 1));
  EXPECT_NE(std::string::npos, log_text().find("add_item refused: cell -1,1 lies outside the level"));
}

// The first call finds an empty cell and goes the way of add_item(), which drops the stamp 40 from
// saved items without an owner. The second adds a record under the bottom, where it keeps its
// stamp and stays apart.
TEST_F(Piles, AddingUnderTheBottom) {
  auto map = open_level(4, 4);
  EXPECT_EQ(0, map->add_item_to_pile_bottom(1, 1, 2, Item(I_BREAD), false, 40));
  EXPECT_EQ("2x101", pile_text(*map, 1, 1)) << "an empty cell goes through add_item";
  EXPECT_EQ(0, map->add_item_to_pile_bottom(1, 1, 3, Item(I_BREAD), true, 40));
  EXPECT_EQ(0, map->add_item_to_pile_bottom(1, 1, 1, Item(I_SWORD), false, 0));
  EXPECT_EQ("2x101 3x101nt40 1x1f3", pile_text(*map, 1, 1)) << "never joined";
}

// removeitm() takes the whole top record and reports it through its pointers, remove_item() takes
// one unit from the top, remove_second_item() takes the whole second record, and
// remove_bottom_item() takes one unit from the lowest. Where nothing can be taken, the first two
// answer 1 and remove_second_item() answers false.
TEST_F(Piles, TakingAway) {
  auto map = open_level(4, 4);
  // A pile of bread (top), sword, table (bottom).
  auto fill = [&] {
    // Clearing the cell first gives each part of the test the same three records, whatever the
    // part before has left.
    map->destroy_pile(1, 1);
    map->pile_item(1, 1, 1, Item(I_TABLE), false, -1, "");
    map->pile_item(1, 1, 2, Item(I_SWORD), false, -1, "");
    map->pile_item(1, 1, 1, Item(I_BREAD), false, 60, "Ann");
  };
  fill();
  int qty = 0, time = 0;
  Item item;
  EXPECT_EQ(0, map->removeitm(1, 1, &qty, &item, &time));
  EXPECT_EQ(1, qty);
  EXPECT_EQ(Item(I_BREAD), item);
  EXPECT_EQ(60, time);
  EXPECT_EQ("2x1f3 1x150", pile_text(*map, 1, 1));
  // Each pointer may be null when the caller does not want the value. Both swords go in this one
  // call, so the table is all that the next line can take.
  EXPECT_EQ(0, map->removeitm(1, 1, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, map->remove_item(1, 1));
  EXPECT_EQ(1, map->remove_item(1, 1)) << "nothing there";
  EXPECT_EQ(1, map->removeitm(1, 1, &qty, nullptr, nullptr));
  EXPECT_EQ(1, map->removeitm(9, 1, &qty, nullptr, nullptr));

  fill();
  EXPECT_EQ(0, map->remove_item(1, 1)) << "one unit of the top";
  EXPECT_EQ("2x1f3 1x150", pile_text(*map, 1, 1));
  EXPECT_EQ(0, map->remove_item(1, 1));
  EXPECT_EQ("1x1f3 1x150", pile_text(*map, 1, 1));
  // The quantity is lowered first and compared with 0 afterwards. Starting from 0 it becomes -1,
  // so the record stays in the pile.
  map->get_item_ptr(1, 1)->qty = 0;
  EXPECT_EQ(0, map->remove_item(1, 1));
  EXPECT_EQ("-1x1f3 1x150", pile_text(*map, 1, 1)) << "only an exact 0 removes the record";

  fill();
  EXPECT_TRUE(map->remove_second_item(1, 1));
  EXPECT_EQ("1x101@Annt60 1x150", pile_text(*map, 1, 1));
  map->remove_bottom_item(1, 1);
  EXPECT_EQ("1x101@Annt60", pile_text(*map, 1, 1));
  // With a single record there is no second one, and the pile is left as it was.
  EXPECT_FALSE(map->remove_second_item(1, 1));
  map->remove_bottom_item(1, 1);
  EXPECT_EQ("", pile_text(*map, 1, 1)) << "a single record of 1 leaves the cell empty";
  // On an empty cell the call must simply do nothing.
  map->remove_bottom_item(1, 1);

  fill();
  // The bottom record holds three tables, so taking from it leaves two and the record stays.
  map->get_item_ptr(1, 1)->next->next->qty = 3;
  map->remove_bottom_item(1, 1);
  EXPECT_EQ("1x101@Annt60 2x1f3 2x150", pile_text(*map, 1, 1));
  EXPECT_EQ(0, map->destroy_pile(1, 1));
  EXPECT_EQ(nullptr, map->get_item_ptr(1, 1));
  // Row 4 is outside a level of height 4, and the call reports this with 1.
  EXPECT_EQ(1, map->destroy_pile(1, 4));
}

// The caller passes the record together with the one above it, or null when the record is the top.
// The record must belong to the pile of the cell named; the ore from (2,2), given with cell (1,1),
// changes neither pile.
TEST_F(Piles, UnlinkingARecordTheCallerFound) {
  auto map = open_level(4, 4);
  map->pile_item(1, 1, 1, Item(I_TABLE), false, -1, "");
  map->pile_item(1, 1, 1, Item(I_SWORD), false, -1, "");
  map->pile_item(1, 1, 1, Item(I_BREAD), false, -1, "");
  map->pile_item(2, 2, 1, Item(I_ORE), false, -1, "");
  MapItem* top = map->get_item_ptr(1, 1);
  MapItem* middle = top->next;
  map->unlink_pile_item(1, 1, map->get_item_ptr(2, 2), nullptr);
  EXPECT_EQ("1x172", pile_text(*map, 2, 2)) << "a record of another pile is left alone";
  map->unlink_pile_item(1, 1, middle, top);
  EXPECT_EQ("1x101 1x150", pile_text(*map, 1, 1));
  map->unlink_pile_item(1, 1, top, nullptr);
  EXPECT_EQ("1x150", pile_text(*map, 1, 1));
}

// Around (2,2) the order is (1,1), (2,1), (3,1), (3,2), (3,3), (2,3), (1,3), (1,2). A wall, a
// pile, a feature or a player makes a cell unfit, and the wall at (1,1) rules out the first
// neighbour throughout. With everything taken the item still has to go somewhere, so it is piled
// on the starting cell.
TEST_F(Piles, AnEmptyTileNearby) {
  // x:        01234
  const std::vector<std::string> rows = {".....",   // y 0
                                         ".#...",   // y 1
                                         ".....",   // y 2
                                         "....."};  // y 3
  // Each case fills cells so that the item must go further round: the cell itself, then
  // clockwise from the north-west.
  struct Case {
    const char* label;
    std::vector<std::pair<int, int>> piles, features, players, monsters;
    int ex, ey;
  } cases[] = {
      {"the cell itself", {}, {}, {}, {}, 2, 2},
      {"north-west is a wall, so north", {{2, 2}}, {}, {}, {}, 2, 1},
      {"north-east after a feature in the north", {{2, 2}}, {{2, 1}}, {}, {}, 3, 1},
      {"east after a player in the north-east", {{2, 2}, {2, 1}}, {}, {{3, 1}}, {}, 3, 2},
      {"a monster does not keep it away", {{2, 2}}, {}, {}, {{2, 1}}, 2, 1},
      {"west last", {{2, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}}, {}, {}, {}, 1, 2},
      {"nowhere free: the cell itself", {{2, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}, {}, {}, {},
       2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = drawn(rows);
    for (auto [x, y] : c.piles) map->pile_item(x, y, 1, Item(I_ORE), false, -1, "");
    for (auto [x, y] : c.features) map->add_feat(x, y, SIGN, 0, 0, 0, Item(0), "");
    for (auto [x, y] : c.players) place_player(*map, 1, x, y);
    for (auto [x, y] : c.monsters) place(*map, M_RAT, x, y);
    EXPECT_EQ(0, map->add_item_on_empty_tile(2, 2, 1, Item(I_SWORD), false, -1, ""));
    // get_item_code() reads the top record, so this also holds in the last case, where the sword
    // lies on the ore.
    EXPECT_EQ(Item(I_SWORD), map->get_item_code(c.ex, c.ey));
  }
  // At the corner of the level the cells outside are passed over.
  auto map = drawn(rows);
  map->pile_item(0, 0, 1, Item(I_ORE), false, -1, "");
  // North-west, north and north-east of (0,0) are outside, so the first cell that can be used is
  // (1,0) in the east.
  EXPECT_EQ(0, map->add_item_on_empty_tile(0, 0, 1, Item(I_SWORD), false, -1, ""));
  EXPECT_EQ(Item(I_SWORD), map->get_item_code(1, 0));
  // Walled in on every side: the cell itself.
  auto cell = drawn({"###", "#.#", "###"});
  EXPECT_EQ(0, cell->add_item_on_empty_tile(1, 1, 1, Item(I_SWORD), false, -1, ""));
  EXPECT_EQ(Item(I_SWORD), cell->get_item_code(1, 1));
}

TEST_F(Piles, ReadingAndChangingAPile) {
  auto map = open_level(4, 4);
  // An empty cell is answered with the item code -1, quantity 0 and no owner, so a caller can ask
  // without checking for a pile first.
  EXPECT_EQ(Item(-1), map->get_item_code(1, 1));
  EXPECT_EQ(0, map->get_item_qty(1, 1));
  EXPECT_EQ("", map->get_item_owner(1, 1));
  EXPECT_FALSE(map->is_furniture(1, 1));
  map->pile_item(1, 1, 1, Item(I_TABLE), false, -1, "");
  map->pile_item(1, 1, 4, Item(I_BREAD), false, 9, "Ann");
  map->pile_item(1, 1, 1, Item(I_SWORD), false, -1, "");
  EXPECT_EQ(Item(I_SWORD), map->get_item_code(1, 1));
  // Only the top record receives the new code; the bread and the table below keep theirs.
  map->set_item_code(1, 1, Item(I_SWORD, 2));
  EXPECT_EQ("1x1f3.2 4x101@Annt9 1x150", pile_text(*map, 1, 1));

  // The owner and the stamp 50 go only to records that have no owner. Ann's bread keeps both her
  // name and its stamp 9.
  map->set_pile_owner(1, 1, "Cy", 50);
  EXPECT_EQ("1x1f3.2@Cyt50 4x101@Annt9 1x150@Cyt50", pile_text(*map, 1, 1));
  // Names are removed from all three records, but the time stamps stay.
  map->clear_pile_owners(1, 1);
  EXPECT_EQ("1x1f3.2t50 4x101t9 1x150t50", pile_text(*map, 1, 1));
  map->set_as_furniture(1, 1);
  EXPECT_TRUE(map->is_furniture(1, 1)) << "every record, whatever the top";
  EXPECT_TRUE(map->get_item_ptr(1, 1)->next->furniture);
  map->unset_furniture(1, 1);
  EXPECT_FALSE(map->get_item_ptr(1, 1)->next->next->furniture);

  map->pile_item(3, 3, 1, Item(I_SWORD, 2), false, -1, "");
  map->pile_item(3, 2, 1, Item(I_SWORD), false, -1, "");
  // The second value of an item counts in the comparison, so the plain sword at (3,2) stays. The
  // sword at (1,1) changes because it was given the value 2 above.
  map->change_item_code_everywhere(Item(I_SWORD, 2), Item(I_ORE));
  EXPECT_EQ(Item(I_ORE), map->get_item_code(1, 1));
  EXPECT_EQ(Item(I_ORE), map->get_item_code(3, 3));
  EXPECT_EQ(Item(I_SWORD), map->get_item_code(3, 2)) << "only equal items change";
}

TEST_F(Piles, SearchesAndCounts) {
  auto map = open_level(6, 6);
  // The bits above the low 12 carry an addition to the base code, here 3, so this is still a sword
  // by its base code but not equal to the plain one.
  Item enchanted(I_SWORD | (3 << 12), 1);
  map->pile_item(1, 1, 1, Item(I_SWORD), false, -1, "");
  map->pile_item(1, 1, 1, enchanted, false, -1, "");
  map->pile_item(1, 1, 1, Item(I_SWORD), false, -1, "");
  map->pile_item(4, 4, 1, enchanted, false, -1, "");
  // The enchanted sword is the middle record here, so the search goes through the whole pile and
  // not just its top.
  EXPECT_TRUE(map->search_pile(1, 1, enchanted, false));
  EXPECT_FALSE(map->search_pile(4, 4, Item(I_SWORD), false));
  // With true, the base code of each record is compared as a plain item. The enchanted sword at
  // (4,4) is therefore found as a plain sword, but no longer as itself, as the next check shows.
  EXPECT_TRUE(map->search_pile(4, 4, Item(I_SWORD), true));
  EXPECT_FALSE(map->search_pile(4, 4, enchanted, true)) << "the base code as a plain item";
  // The last argument sets the reach: 0 finds both cells wherever they lie, -1 looks only at the
  // cell named, and with 2 the answer is 0 even at a cell that holds the item.
  EXPECT_EQ(2, map->count_items_of_code(enchanted, 0, 0, 0)) << "cells, not items";
  EXPECT_EQ(1, map->count_items_of_code(enchanted, 4, 4, -1));
  EXPECT_EQ(0, map->count_items_of_code(enchanted, 4, 3, -1));
  EXPECT_EQ(0, map->count_items_of_code(enchanted, 4, 4, 2));

  // Top first: bread, chest, sword. What lies under the chest is not counted.
  map->pile_item(2, 2, 1, Item(I_SWORD), false, -1, "");
  map->pile_item(2, 2, 1, Item(I_CHEST), false, -1, "");
  map->pile_item(2, 2, 1, Item(I_BREAD), false, -1, "");
  // The chest itself is counted and ends the count, so bread and chest make 2.
  EXPECT_EQ(2, map->count_pile_items(2, 2));
  map->pile_item(2, 2, 1, Item(I_TABLE), false, -1, "");
  map->pile_item(2, 2, 1, Item(I_MARKER), false, -1, "");
  EXPECT_EQ(2, map->count_pile_items(2, 2)) << "furnishings and pseudo items do not count";
  EXPECT_EQ(0, map->count_pile_items(5, 5));
}

// The count a view shows is kept per pile: asked for after each kind of change, it is what
// the pile holds then (top first in each comment).
TEST_F(Piles, TheCountKeptFollowsEveryChange) {
  // The steps form one sequence on the cell (2,2), each starting from the pile that the step
  // before has left, so they cannot be reordered or run singly. kept_record carries one record
  // from the step that finds it to the step that unlinks it.
  auto map = open_level(6, 6);
  MapItem* kept_record = nullptr;
  const struct {
    const char* label;
    std::function<void()> change;
    int count;
  } steps[] = {
      {"piled: bread, sword, sword", [&] {
         map->pile_item(2, 2, 1, Item(I_SWORD), false, -1, "");
         map->pile_item(2, 2, 1, Item(I_SWORD), false, -1, "");
         map->pile_item(2, 2, 1, Item(I_BREAD), false, -1, "");
       }, 3},
      {"the top taken: sword, sword", [&] { map->remove_item(2, 2); }, 2},
      {"two put at the bottom: sword, sword, chest, sword", [&] {
         map->add_item_to_pile_bottom(2, 2, 1, Item(I_CHEST), false, -1);
         map->add_item_to_pile_bottom(2, 2, 1, Item(I_SWORD), false, -1);
       }, 3},
      {"the second taken: sword, chest, sword", [&] { map->remove_second_item(2, 2); }, 2},
      {"the top made a chest: chest, chest, sword", [&] { map->set_item_code(2, 2, Item(I_CHEST)); }, 1},
      {"every chest made a table: table, table, sword",
       [&] { map->change_item_code_everywhere(Item(I_CHEST), Item(I_TABLE)); }, 1},
      {"the bottom taken: table, table", [&] { map->remove_bottom_item(2, 2); }, 0},
      {"the top changed in place, then marked: bread, table", [&] {
         // Writing to the record directly goes past the level, which cannot notice the new code.
         // Without the call of pile_changed() the old count of 0 would be given again.
         kept_record = map->get_item_ptr(2, 2);
         kept_record->code = Item(I_BREAD);
         map->pile_changed(2, 2);
       }, 1},
      {"the second changed in place, the row marked: bread, sword", [&] {
         kept_record->next->code = Item(I_SWORD);
         // An x of -1 marks the whole row 2, which includes this cell.
         map->pile_changed(-1, 2);
       }, 2},
      {"read from a file: bread, sword, bread, sword", [&] { map->read_items("ITEM 101 1 2 2\nITEM 1f3 1 2 2\n"); }, 4},
      {"the top unlinked: sword, bread, sword", [&] { map->unlink_pile_item(2, 2, kept_record, nullptr); }, 3},
      {"the pile destroyed", [&] { map->destroy_pile(2, 2); }, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    // Asking here makes the level store a count for the pile as it is now. A change that forgot to
    // discard it would then show up as the old number below.
    EXPECT_GE(map->count_pile_items(2, 2), 0) << "counted, and kept, before the change";
    s.change();
    EXPECT_EQ(s.count, map->count_pile_items(2, 2)) << pile_text(*map, 2, 2);
  }

  // The definitions loaded again, with swords now pseudo items: the kept counts go.
  map->pile_item(3, 3, 1, Item(I_SWORD), false, -1, "");
  map->pile_item(3, 3, 1, Item(I_BREAD), false, -1, "");
  ASSERT_EQ(2, map->count_pile_items(3, 3));
  // No pile is touched from here on, so only the reload itself can tell the level that its count
  // of 2 is out of date. The bread needs a definition again to be counted, and the sword now has
  // one that leaves it out.
  wl.reload();  // the test's folder has no item files: every definition goes
  wl.defs[I_BREAD] = std::make_unique<item_def_struct>(I_BREAD, "thing", ITEM_FOOD);
  wl.defs[I_SWORD] = std::make_unique<item_def_struct>(I_SWORD, "thing", ITEM_PSEUDO);
  EXPECT_EQ(1, map->count_pile_items(3, 3));
}

// The area runs from the centre minus the radius up to, but not including, the centre plus the
// radius. From (6,3) with radius 1 it covers columns 5 and 6 and rows 2 and 3, which takes in the
// ore at (5,2); from (4,1) it ends at column 4 and row 1.
TEST_F(Piles, AnItemNearACell) {
  auto map = open_level(10, 6);
  map->pile_item(5, 2, 1, Item(I_ORE), false, -1, "");
  map->pile_item(5, 3, 1, Item(I_SWORD), false, -1, "");
  map->pile_item(5, 3, 1, Item(I_BREAD), false, -1, "");
  EXPECT_TRUE(map->find_item_code_near(I_ORE, 6, 3, 1));
  EXPECT_FALSE(map->find_item_code_near(I_ORE, 4, 1, 1)) << "the high corner is not visited";
  EXPECT_FALSE(map->find_item_code_near(I_SWORD, 5, 3, 2)) << "only top items";
  EXPECT_TRUE(map->find_item_code_near(I_BREAD, 5, 3, 1));

  // A continent wraps east-west.
  map->type = CONTINENT;
  map->pile_item(0, 2, 1, Item(I_SWORD), false, -1, "");
  // Radius 2 around column 9 visits columns 7 to 10, and on a continent 10 wide column 10 is
  // column 0 again.
  EXPECT_TRUE(map->find_item_code_near(I_SWORD, 9, 2, 2));
  // A centre plus this radius does not fit in an int, so the bounds must be limited before they
  // are added.
  EXPECT_TRUE(map->find_item_code_near(I_SWORD, 9, 2, 2147483647)) << "any radius";
}

// Each entry is laid on top of the earlier ones for its cell, so the chest listed after the table
// ends up above it. All of them are marked as furniture. The entry at column 7 lies outside the
// level of width 5 and must not disturb the others.
TEST_F(Piles, StaticItemsBecomeFurniturePiles) {
  auto map = open_level(5, 5);
  map->static_items = {{Item(I_TABLE), 1, 1}, {Item(I_CHEST), 1, 1}, {Item(I_TABLE), 3, 2}, {Item(I_TABLE), 7, 2}};
  map->pile_static_items();
  EXPECT_EQ("1x108f 1x150f", pile_text(*map, 1, 1));
  EXPECT_EQ("1x150f", pile_text(*map, 3, 2));
}

}  // namespace
