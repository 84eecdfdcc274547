// The right click ("$ x y level pick_up number activate") and activating a square on the
// Proving Yard: talk, activate, pick up, open or look, and what activation does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/squares.h"
#include "common/data/crops.h"
#include "common/items/item_queries.h"
#include "server/dispatcher.h"
#include "tests/actions/squares_fixture.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int LEVER_PULLED = 0x51b, LEVER = 0x51c, PEDESTAL = 0x437;

class RightClick : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    if (HasFatalFailure()) return;
    enter_yard(0, "Anna", 5, 5);
  }
  void TearDown() override {
    yard().destroy_pile(6, 5);
    SquaresTest::TearDown();
  }
  std::vector<std::string> click(int x, int y, int pick_up, int activate, const std::string& kinds = "MIuUmq") {
    lines(0);
    process_packet(0, "$ " + std::to_string(x) + " " + std::to_string(y) + " 4 " + std::to_string(pick_up) + " 0 " +
                          std::to_string(activate));
    return said(0, kinds);
  }
};

TEST_F(RightClick, WhatAClickDoesWhere) {
  const struct {
    const char* name;
    std::vector<int> pile;  // top first
    int x, y, pick_up, activate;
    std::vector<std::string> lines;
  } cases[] = {
      {"a far square: a look", {}, 9, 5, 0, 0, {"M You see a stone floor."}},
      {"an empty square, activating", {}, 6, 5, 0, 1, {"M Activate what?"}},
      {"a single apple: picked up", {APPLE}, 6, 5, 0, 0, {"I c1 1 0"}},
      {"a pile of two: the list", {BREAD, APPLE}, 6, 5, 0, 0,
       {"u:c0 1 0u:c1 1 0", "U @ 4 100 6 5"}},
      // ... but a search of the square (the yard's scripts hide nothing there).
      {"an immovable item: no pick-up", {PEDESTAL}, 6, 5, 0, 0, {"M You find nothing of note."}},
      {"the pick-up flag, nothing there", {}, 6, 5, 1, 0, {"M Nothing picked up!"}},
      {"the pick-up flag, an apple", {APPLE}, 6, 5, 1, 0, {"I c1 1 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    yard().destroy_pile(6, 5);
    player_inventories[0].clear();
    for (auto it = c.pile.rbegin(); it != c.pile.rend(); ++it) yard().add_item(6, 5, 1, Item(*it), false, 0, "");
    EXPECT_EQ(c.lines, click(c.x, c.y, c.pick_up, c.activate));
  }
}

// A click on another level than his, or on a level not loaded, is ignored.
TEST_F(RightClick, OtherLevelsAreIgnored) {
  for (const char* line : {"$ 6 5 1 0 0 1", "$ 6 5 7 0 0 1", "$ 6 5 -1 0 0 1"}) {
    lines(0);
    process_packet(0, line);
    EXPECT_TRUE(said(0).empty()) << line;
  }
  right_click_action(0, 6, 5, 400, false, true);
  EXPECT_TRUE(said(0).empty());
}

// A creature next to the player is talked to, as the talk key would: a rat gives no
// answer. Nothing is picked up from under it, nothing is looked at, and the talk resends
// no inventory.
TEST_F(RightClick, ACreatureNextToThePlayerIsTalkedTo) {
  yard().add_item(6, 5, 1, Item(APPLE), false, 0, "");
  Monster* m = spawn_on_yard(0x210, 6, 5);
  ASSERT_NE(nullptr, m);
  get_player_ptr(0, true)->bank_sent = true;  // as after his first talk
  EXPECT_EQ(std::vector<std::string>{"M No response!"}, click(6, 5, 0, 1, "MIuUmqh"));
  EXPECT_EQ(APPLE, static_cast<int>(yard().get_item_code(6, 5).code));
  yard().remove_sent_data(m);
}

// The lever on the switch: a click next to it pulls it even without the activate flag; it
// turns over between its two positions and switches the gate each time.
TEST_F(RightClick, TheLeverRaisesAndLowersTheGate) {
  place(0, 20, 9);
  for (const auto& [lever, gate] : {std::pair{LEVER_PULLED, 0}, std::pair{LEVER, 1}, std::pair{LEVER_PULLED, 0}}) {
    EXPECT_EQ(std::vector<std::string>{"M You pull the lever ..."}, click(20, 10, 0, 0));
    EXPECT_EQ(lever, static_cast<int>(yard().get_item_code(20, 10).code));
    EXPECT_EQ(gate, yard().get_feat_val(20, 14));
  }
  // From five squares away the same click looks at it.
  place(0, 20, 5);
  EXPECT_EQ(std::vector<std::string>{"M You see a pulled lever."}, click(20, 10, 0, 0));
  EXPECT_EQ(LEVER_PULLED, static_cast<int>(yard().get_item_code(20, 10).code));
}

// A lever without a switch says so and goes on to what else the square holds.
TEST_F(RightClick, ALeverWithoutASwitch) {
  yard().add_item(6, 5, 1, Item(LEVER), false, 0, "");
  EXPECT_EQ((std::vector<std::string>{"M You pull the lever ...", "M Activate what?"}), click(6, 5, 0, 1));
  EXPECT_EQ(LEVER, static_cast<int>(yard().get_item_code(6, 5).code));
}

TEST_F(RightClick, ActivatingBooksBoardsPlantsAndTeleporters) {
  crops.load_defs();
  const struct {
    const char* name;
    int from_x, from_y, x, y;
    std::vector<std::string> lines;
    int end_x, end_y;
  } cases[] = {
      {"a book", 11, 4, 12, 4, {"q"}, 11, 4},
      {"a book without a text", 11, 6, 12, 6, {"M This book appears to be of no particular interest."}, 11, 6},
      {"the yard's rules", 15, 10, 16, 10, {"M " + coloured("Rules_of_the_Yard"), "q"}, 15, 10},
      {"a teleporter", 3, 8, 4, 8, {put_at(10, 8, YARD, DIR_EAST), "M Teleported!"}, 10, 8},
      {"somebody else's plant", 25, 15, 26, 15, {"M Not your plant!"}, 25, 15},
  };
  crops.plant("account9", 1, 26, 15, YARD, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    place(0, c.from_x, c.from_y);
    player_table[0].direction = DIR_NORTH;
    std::vector<std::string> got = click(c.x, c.y, 0, 1);
    for (std::string& l : got)
      if (l[0] == 'q') l = "q";
    EXPECT_EQ(c.lines, got);
    EXPECT_EQ(c.end_x, player_table[0].x);
    EXPECT_EQ(c.end_y, player_table[0].y);
  }
}

}  // namespace
