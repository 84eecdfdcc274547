// Choosing the target among the beings the last frame drew, and the keys and steps that
// point at cells.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/directions.h"
#include "client/input_state.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/targeting.h"
#include "common/utils.h"
#include "tests/client/input_fixture.h"

namespace {

// Checks how a target is chosen from target_list, the beings drawn by the last frame, and how keys
// turn into cells beside the player. The fixture draws three beings, and the targeting calls leave
// their choice in input_state as an id and a cell, with id -1 for no target. The lock flag and the
// locked id in the same state narrow that choice. The later tests cover key_to_target_cell, which
// turns a key into a direction and a cell, and step_key_code, which turns a step into a key code.
class Targeting : public InputTest {
 protected:
  Targeting() {
    add_drawn_being(140, 6, 5);
    add_drawn_being(141, 7, 7);
    add_drawn_being(142, 3, 4);
  }
  int target() const { return input_state.current_target_id; }
};

// The walk follows the order in which the fixture added the beings: 140, 141, 142. Both ends wrap,
// so stepping back from 140 gives 142.
TEST_F(Targeting, PickNextAndPreviousWalkTheDrawnBeings) {
  pick_target();
  EXPECT_EQ(140, target());
  EXPECT_EQ(6, input_state.target_x);
  next_target();
  EXPECT_EQ(141, target());
  next_target();
  EXPECT_EQ(142, target());
  next_target();
  EXPECT_EQ(140, target()) << "after the last: chosen anew";
  prev_target();
  EXPECT_EQ(142, target()) << "before the first: the last";
  prev_target();
  EXPECT_EQ(141, target());
  // No drawn being has the id 999, so the request is ignored and 141 stays the target.
  select_target(999);
  EXPECT_EQ(141, target());
  select_target(142);
  EXPECT_EQ(142, target());
  EXPECT_EQ(3, input_state.target_x);
  EXPECT_EQ(4, input_state.target_y);
}

TEST_F(Targeting, TheLockKeepsToItsBeingWhileItIsDrawn) {
  input_state.target_lock = true;
  input_state.locked_target_id = 141;
  pick_target();
  EXPECT_EQ(141, target());
  // Being 150 is not drawn. The pick must give no target at all, and not fall back to 140 as an
  // unlocked pick would.
  input_state.locked_target_id = 150;
  pick_target();
  EXPECT_EQ(-1, target()) << "the locked being is out of sight";
  // The lock flag is still set, but a locked id of -1 binds it to no being, so the pick goes the
  // ordinary way.
  input_state.locked_target_id = -1;
  pick_target();
  EXPECT_EQ(140, target());
}

TEST_F(Targeting, ALostTargetIsReplacedAndAKeptOneFollowsItsBeing) {
  confirm_target();
  EXPECT_EQ(140, target()) << "none yet";
  // The head of the list is being 140. Its id stays the same, so confirming must keep the target
  // and only refresh the stored cell, from x 6 to 9.
  target_list.head->x = 9;  // the being moved
  confirm_target();
  EXPECT_EQ(9, input_state.target_x);
  // 175 stands for a target that is no longer drawn; confirming picks a new one.
  input_state.current_target_id = 175;
  confirm_target();
  EXPECT_EQ(140, target());
  target_list.clear();
  pick_target();
  EXPECT_EQ(-1, target());
}

TEST_F(Targeting, TheSwitchTargetKeyCyclesOncePerPress) {
  input_state.crosshair_on = true;
  pick_target();
  input_.hold(scan::TAB);
  // Two passes with Tab held: the first moves from 140 to 141, and the second must not go on to
  // 142.
  pass();
  pass();
  EXPECT_EQ(141, target()) << "held: once";
  // A pass with the key up is needed before the next hold counts as a new press.
  input_.release(scan::TAB);
  pass();
  input_.hold(scan::TAB);
  input_.hold(scan::LSHIFT);
  pass();
  EXPECT_EQ(140, target()) << "with Shift: back";
  // Shift is still held here, so without the lock the next press would step back from 140 to 142.
  input_state.target_lock = true;
  input_.release(scan::TAB);
  pass();
  input_.hold(scan::TAB);
  pass();
  EXPECT_EQ(140, target()) << "locked";
}

// One key with the direction and the cell expected for a player standing at (5, 5); y grows to the
// south.
struct KeyStep {
  const char* name;
  int scancode;
  int dir;
  int x, y;
};

class KeyToCell : public InputTest, public ::testing::WithParamInterface<KeyStep> {};

TEST_P(KeyToCell, TheKeysOfTheEightStepsAndTheOwnCell) {
  const KeyStep& c = GetParam();
  // Gives the northeast step a letter key, for the case that reaches it through the key map. Q is
  // left unbound and yields the player's own cell.
  keymap.bind(KA_NORTHEAST, scan::K);
  int x = 0, y = 0;
  EXPECT_EQ(c.dir, key_to_target_cell(make_key(c.scancode, 0), PAD_NONE, x, y));
  EXPECT_EQ(c.x, x);
  EXPECT_EQ(c.y, y);
}

INSTANTIATE_TEST_SUITE_P(Client, KeyToCell,
                         ::testing::Values(KeyStep{"Left", scan::LEFT, DIR_WEST, 4, 5},
                                           KeyStep{"Keypad6", scan::PAD_6, DIR_EAST, 6, 5},
                                           KeyStep{"Up", scan::UP, DIR_NORTH, 5, 4},
                                           KeyStep{"Keypad2", scan::PAD_2, DIR_SOUTH, 5, 6},
                                           KeyStep{"Keypad7", scan::PAD_7, DIR_NORTHWEST, 4, 4},
                                           KeyStep{"Keypad3", scan::PAD_3, DIR_SOUTHEAST, 6, 6},
                                           KeyStep{"Keypad1", scan::PAD_1, DIR_SOUTHWEST, 4, 6},
                                           KeyStep{"KeyMapNortheast", scan::K, DIR_NORTHEAST, 6, 4},
                                           KeyStep{"Keypad5", scan::PAD_5, DIR_NONE, 5, 5},
                                           KeyStep{"Letter", scan::Q, DIR_NONE, 5, 5}),
                         [](const ::testing::TestParamInfo<KeyStep>& info) { return std::string(info.param.name); });

TEST_F(InputTest, KeysPointAcrossAContinentsEdgeAndAtRandomWhenConfused) {
  cmap.type = CONTINENT;
  me.x = 0;
  int x = 0, y = 0;
  // West of column 0 lies column 11: a continent wraps round, and this map is 12 cells wide.
  EXPECT_EQ(DIR_WEST, key_to_target_cell(-1, 4, x, y)) << "no key: the default step";
  EXPECT_EQ(11, x);
  me.health[HN_CONFUSED] = 5;
  std::set<int> seen;
  // If the nine cells are equally likely, 200 draws miss one of them less than once in a billion
  // runs.
  for (int i = 0; i < 200; ++i) seen.insert(key_to_target_cell(-1, 4, x, y));
  EXPECT_EQ(9u, seen.size()) << "any of the eight steps or the own cell";
  // Confusion has to end first, or the step would still be random and say nothing about the perk.
  me.health[HN_CONFUSED] = 0;
  me.health[HN_DRUNK] = 5;
  me.perks[PERK_DRUNKEN_IMMUNITY] = true;
  EXPECT_EQ(DIR_WEST, key_to_target_cell(-1, 4, x, y)) << "the perk keeps a drunk's way";
}

TEST(StepKeys, EachStepIsItsKeypadKey) {
  EXPECT_EQ(0x2C37, step_key_code(-1, -1));
  EXPECT_EQ(0x2D38, step_key_code(0, -1));
  EXPECT_EQ(0x2E39, step_key_code(1, -1));
  EXPECT_EQ(0x2934, step_key_code(-1, 0));
  EXPECT_EQ(0x4B20, step_key_code(0, 0));
  EXPECT_EQ(0x2B36, step_key_code(1, 0));
  EXPECT_EQ(0x2631, step_key_code(-1, 1));
  EXPECT_EQ(0x2732, step_key_code(0, 1));
  EXPECT_EQ(0x2833, step_key_code(1, 1));
  // A step longer than one cell has no key, and 0 says so.
  EXPECT_EQ(0, step_key_code(2, 0));
  EXPECT_EQ(0, step_key_code(0, -2));
  EXPECT_STREQ("Northwest", direction_name(DIR_NORTHWEST));
  EXPECT_STREQ("None", direction_name(DIR_NONE));
}

}  // namespace
