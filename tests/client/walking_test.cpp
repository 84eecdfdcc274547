// Steps of the player from the keys and the mouse, against a scripted peer: the move
// request and its token, walls, the ground's rule that the server judges by too, the
// far-off resync, a town's edge, and the marks that keep one mouse press from both walking
// and striking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/input.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/object_grid.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/strings.h"
#include "common/utils.h"
#include "tests/client/input_fixture.h"
#include "tests/step_rule_cases.h"

namespace {

class Walking : public InputTest {};

// The move line's six numbers, and whether there were six.
bool read_move(const std::string& line, int (&f)[6]) {
  return std::sscanf(line.c_str(), "m %d %d %d %d %d %d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) == 6;
}

TEST_F(Walking, KeypadSixAsksToStepEastWithATokenAndPredictsTheStep) {
  input_.key(make_key(scan::Q, 'q'));  // typed with the step: the step flushes it
  input_.hold(scan::PAD_6);
  pass();
  std::vector<std::string> sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  int f[6];
  ASSERT_TRUE(read_move(sent[0], f)) << sent[0];
  EXPECT_EQ(6, f[0]);
  EXPECT_EQ(5, f[1]);
  EXPECT_EQ(1, f[2]);
  EXPECT_EQ(5, f[3]);
  EXPECT_EQ(5, f[4]);
  EXPECT_GE(f[5], 1);
  EXPECT_LE(f[5], 98);
  EXPECT_EQ(6, me.x) << "the step is shown before the answer";
  EXPECT_EQ(DIR_EAST, me.direction);
  EXPECT_EQ(1, display_.count("set_step_offset -1 0"));
  EXPECT_EQ(0, input_state.key) << "the typed key was flushed";

  // The next step carries the same token until the server's answer clears it.
  step_once(scan::PAD_6);
  sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  int g[6];
  ASSERT_TRUE(read_move(sent[0], g)) << sent[0];
  EXPECT_EQ((std::vector<int>{7, 5, 1, 6, 5, f[5]}), std::vector<int>(g, g + 6));
}

TEST_F(Walking, AWallIsBlockedAndOnlyANewFacingIsSent) {
  cmap.set_tile(6, 5, WALL);
  me.direction = DIR_NORTH;
  input_.hold(scan::PAD_6);
  pass();
  EXPECT_EQ((std::vector<std::string>{"r 3"}), lines_sent());
  EXPECT_TRUE(display_.said("Blocked!"));
  EXPECT_EQ(5, me.x);

  step_once(scan::PAD_6);
  EXPECT_TRUE(lines_sent().empty()) << "facing east already: nothing to tell";
  EXPECT_EQ(2, static_cast<int>(std::count(display_.messages.begin(), display_.messages.end(), "Blocked!")));

  client_config.set("no_block_msg", 1);
  display_.messages.clear();
  step_once(scan::PAD_6);
  EXPECT_FALSE(display_.said("Blocked!"));
}

// The table of steps the server's tests run through its move handler too: the client sends
// exactly the steps the server takes.
class GroundRule : public InputTest, public ::testing::WithParamInterface<step_cases::StepCase> {
 protected:
  ~GroundRule() override {
    objgrid.clear(true);
    for (int hn : {HN_FLYING, HN_FLOATING, HN_MOUNTAINWALK, HN_PILOT, HN_PASSENGER}) me.health[hn] = 0;
    me.dm = false;
  }
};

TEST_P(GroundRule, TheClientSendsTheStepOnlyWhereTheServerTakesIt) {
  using namespace step_cases;
  const StepCase& c = GetParam();
  cmap.type = c.continent ? CONTINENT : DUNGEON;
  cmap.set_tile(6, 5, c.tile);
  const struct {
    Status status;
    int hn;
  } statuses[] = {{FLYING, HN_FLYING},
                  {FLOATING, HN_FLOATING},
                  {MOUNTAIN_WALK, HN_MOUNTAINWALK},
                  {PILOT, HN_PILOT},
                  {PASSENGER, HN_PASSENGER}};
  for (const auto& s : statuses)
    if (c.statuses & s.status) me.health[s.hn] = -1;
  me.dm = (c.statuses & DUNGEON_MASTER) != 0;
  if (c.statuses & GHOST) me.hp = 0;
  if (c.object == Object::hidden_door) objgrid.add_static_item(Item(BASE_HIDDEN_DOOR), 6, 5);
  if (c.object == Object::iron_gate) objgrid.add_static_item(Item(BASE_IRON_GATE), 6, 5);
  // A pilot steers forward along his facing.
  me.direction = DIR_EAST;
  input_.hold((c.statuses & PILOT) ? scan::PAD_8 : scan::PAD_6);
  pass();
  const std::vector<std::string> sent = lines_sent();
  const bool stepped =
      std::any_of(sent.begin(), sent.end(), [](const std::string& l) { return l.rfind("m 6 5 1 5 5 ", 0) == 0; });
  EXPECT_EQ(c.taken, stepped) << ::testing::PrintToString(sent);
  EXPECT_EQ(c.taken ? 6 : 5, me.x);
}

INSTANTIATE_TEST_SUITE_P(Client, GroundRule, ::testing::ValuesIn(step_cases::STEP_CASES),
                         [](const ::testing::TestParamInfo<step_cases::StepCase>& info) {
                           return step_cases::case_name(info.param);
                         });

// The client's own setting holds a dungeon master to the ground the others walk by; the
// server would let him through.
TEST_F(Walking, ADungeonMasterWhoAsksToBeBlockedStopsAtAWall) {
  cmap.set_tile(6, 5, WALL);
  me.dm = true;
  client_config.set("block_dm", 1);
  input_.hold(scan::PAD_6);
  pass();
  EXPECT_TRUE(display_.said("Blocked!"));
  EXPECT_EQ(5, me.x);
  client_config.set("block_dm", 0);
  step_once(scan::PAD_6);
  EXPECT_EQ(6, me.x);
  me.dm = false;
}

struct Resync {
  const char* name;
  int server_x, server_y;
  const char* sent;  // "" for a move with its token
};

class FromTheConfirmedPosition : public InputTest, public ::testing::WithParamInterface<Resync> {};

TEST_P(FromTheConfirmedPosition, FourCellsOrMoreAskWhereThePlayerStands) {
  const Resync& c = GetParam();
  input_state.server_x = c.server_x;
  input_state.server_y = c.server_y;
  input_.hold(scan::PAD_6);
  pass();
  const std::vector<std::string> sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  if (*c.sent) {
    EXPECT_EQ(c.sent, sent[0]);
    EXPECT_EQ(5, me.x) << "nothing is predicted";
  } else {
    int f[6];
    EXPECT_TRUE(read_move(sent[0], f)) << sent[0];
    EXPECT_EQ(6, me.x);
  }
}

INSTANTIATE_TEST_SUITE_P(Client, FromTheConfirmedPosition,
                         ::testing::Values(Resync{"ThreeAway", 5, 2, ""}, Resync{"FourAway", 5, 1, "m 5 5 1 5 5"},
                                           Resync{"NoneYet", -1, -1, "m 5 5 1 5 5"},
                                           Resync{"DiagonalUnderFour", 3, 3, ""}),
                         [](const ::testing::TestParamInfo<Resync>& info) { return std::string(info.param.name); });

TEST_F(Walking, AStepOntoATownsOuterRingStopsInputUntilTheNextLevel) {
  cmap.type = TOWNE;
  me.x = 1;
  input_state.server_x = 1;
  input_.hold(scan::PAD_4);
  pass();
  const std::vector<std::string> sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(0u, sent[0].rfind("m 0 5 1 1 5 ", 0)) << sent[0];
  EXPECT_FALSE(in_game);
  EXPECT_EQ(1, me.x) << "the server moves the player";
  for (int i = 0; i < 50; ++i) pass(10);
  EXPECT_TRUE(lines_sent().empty()) << "no input while out of the game";
}

TEST_F(Walking, AChatLineTypesWithTheKeyMapsDirectionKeysButTheKeypadStillWalks) {
  keymap.bind(KA_EAST, scan::K);
  gc_interface_mode = CHAT;
  input_.hold(scan::K);
  pass();
  EXPECT_TRUE(lines_sent().empty());
  input_.release(scan::K);
  input_.hold(scan::PAD_6);
  pass();
  EXPECT_EQ(1u, lines_sent().size());
}

TEST_F(Walking, HeldOrAsleepThePlayerDoesNotStep) {
  me.health[HN_HELD] = 5;
  input_.hold(scan::PAD_6);
  pass();
  EXPECT_TRUE(lines_sent().empty());
  me.health[HN_HELD] = 0;
  me.health[HN_HAMSTRUNG] = 3;
  pass();
  EXPECT_TRUE(lines_sent().empty());
}

// A slow pass reads a key after the modifier pressed with it was let go, or while one
// pressed after it is held: the key's own modifiers count.
TEST_F(Walking, AKeyCountsWithTheModifiersOfItsPress) {
  me.hp = 0;
  input_.key_with(make_key(scan::F1, 0), ALT_FLAG);
  pass();
  EXPECT_EQ(std::vector<std::string>{"^ d"}, lines_sent()) << "Alt+F1, Alt let go before the pass";
  input_.hold(scan::ALT);
  input_.key_with(make_key(scan::F1, 0), 0);
  pass();
  EXPECT_TRUE(lines_sent().empty()) << "F1 alone, Alt pressed after it";
}

TEST_F(Walking, ACtrlLetGoBeforeThePassStillMakesTheHeldStepABlow) {
  input_.press_with(scan::PAD_6, CTRL_FLAG);
  pass();
  std::vector<std::string> sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(0u, sent[0].rfind("a n 6 5 1 -1 ", 0)) << "a blow east: " << sent[0];
  EXPECT_EQ(5, me.x) << "no step";
}

// The direction that answered a question (where to look) is still held at the next pass:
// it does not walk until it is let go and pressed again.
TEST_F(Walking, AKeyThatAnsweredAQuestionDoesNotAlsoWalk) {
  gc_interface_mode = LOOK;
  input_.hold(scan::RIGHT);
  input_.key(make_key(scan::RIGHT, 0));
  pass();
  EXPECT_EQ(std::vector<std::string>{"s 6 5 0"}, lines_sent());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  wait_for_move_gate();
  pass();
  EXPECT_TRUE(lines_sent().empty()) << "held on, it does not step";
  input_.release(scan::RIGHT);
  pass();
  step_once(scan::RIGHT);
  std::vector<std::string> sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  int f[6];
  EXPECT_TRUE(read_move(sent[0], f)) << "pressed again it walks: " << sent[0];
}

// The mouse: the left button held over a neighbour walks there, over a foe strikes it.
class MousePress : public InputTest {
 protected:
  MousePress() {
    display_.mouse_tile_dx = 1;
    display_.mouse_tile_dy = 0;
  }
  // One pass of input with the button held and the pointer shape given (the main loop
  // chooses it from the beings in view).
  void held_over_east(int cursor) {
    client.pointer.down[0] = true;
    client.pointer.released[0] = false;
    client.pointer.mouse_direction = DIR_EAST;
    client.pointer.cursor_kind = cursor;
    handle_input();
  }
  void let_go() {
    input_.button_bits = 0;
    client.pointer.down[0] = true;  // the main loop sees it go up
    pass();
    wait_for_move_gate();
  }
  static bool is_attack(const std::string& line) { return line.rfind("a n ", 0) == 0; }
  static bool is_move(const std::string& line) { return line.rfind("m 6 5 1 5 5 ", 0) == 0; }
};

TEST_F(MousePress, APressThatStruckCannotWalkAndOneThatWalkedCannotStrike) {
  // A foe east of the player is drawn (a target) and gives the attack pointer; the
  // crosshair keeps the mouse from walking onto a target.
  input_state.crosshair_on = true;
  const auto foe_east = [](bool there) {
    target_list.clear();
    if (there) add_drawn_being(140, me.x + 1, me.y);
  };
  foe_east(true);
  held_over_east(DIR_EAST + 10);
  std::vector<std::string> sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("a n 6 5 1 -1 0 0 0", sent[0]) << "no weapon: the fists";
  foe_east(false);
  held_over_east(DIR_EAST);  // the foe is gone, the button still held
  EXPECT_TRUE(lines_sent().empty()) << "this press struck";

  let_go();
  client.gates.attack_ready = true;
  held_over_east(DIR_EAST);
  sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_TRUE(is_move(sent[0])) << sent[0];
  foe_east(true);
  held_over_east(DIR_EAST + 10);  // a foe steps in
  EXPECT_TRUE(lines_sent().empty()) << "this press walked";

  let_go();
  held_over_east(DIR_EAST + 10);
  sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_TRUE(is_attack(sent[0])) << "a new press strikes: " << sent[0];
}

TEST_F(MousePress, ThePointerOnTheActionShapeOrTheMouseSwitchedOffDoesNotWalk) {
  held_over_east(-4);
  EXPECT_TRUE(lines_sent().empty());
  client_config.set("disable_mouse", 1);
  held_over_east(DIR_EAST);
  EXPECT_TRUE(lines_sent().empty());
}

struct Click {
  const char* name;
  int mode;
  int dx, dy;
  bool list_row_clicked;
  int key;  // what the mode handler is given
};

class ClickToKey : public InputTest, public ::testing::WithParamInterface<Click> {};

TEST_P(ClickToKey, ANearClickIsTheKeyOfThatStepAndAFarOneNone) {
  const Click& c = GetParam();
  gc_interface_mode = c.mode;
  input_.key(make_key(scan::X, 'x'));
  pass();
  ASSERT_EQ(make_key(scan::X, 'x'), input_state.key);
  gc_interface_mode = c.mode;  // the mode may have taken the key as its answer and ended
  display_.mouse_tile_dx = c.dx;
  display_.mouse_tile_dy = c.dy;
  input_.button_bits = MOUSE_LEFT;
  pass();
  // The row clicked belongs to the pass of the release only.
  if (c.list_row_clicked) input_state.clicked_list_item = Item(0x100);
  input_.button_bits = 0;
  pass();
  EXPECT_EQ(c.key, input_state.key) << "never the previous key again";
}

INSTANTIATE_TEST_SUITE_P(
    Client, ClickToKey,
    ::testing::Values(Click{"East", LOOK, 1, 0, false, 0x2B36}, Click{"NorthWest", LOOK, -1, -1, false, 0x2C37},
                      Click{"OwnCell", TALK, 0, 0, false, 0x4B20}, Click{"Far", LOOK, 3, 0, false, 0},
                      Click{"FarDiagonal", GET, 2, -2, false, 0}, Click{"ClickedListRow", USE, 4, 4, true, 0x430D},
                      Click{"WhileTalking", NPCTALK, 1, 0, false, 0}),
    [](const ::testing::TestParamInfo<Click>& info) { return std::string(info.param.name); });

TEST_F(Walking, ALetterFromAnotherKeyReachesOnlyTheScripts) {
  input_.key(make_key(scan::F5 + 20, 'b'));  // not the B key
  pass();
  EXPECT_EQ(0, input_state.key);
  EXPECT_TRUE(lines_sent().empty());
}

TEST_F(Walking, TheWheelTurnsIntoArrowKeysInAListMode) {
  gc_interface_mode = USE;
  pass();
  input_.wheel_position = -1;
  pass();
  EXPECT_EQ(make_key(scan::DOWN, 0), input_state.key);
  EXPECT_EQ(1, display_.count("note_mouse_wheel"));
  input_.wheel_position = 1;
  input_.hold(scan::LCONTROL);
  pass();
  EXPECT_EQ(make_key(scan::PGUP, 0), input_state.key);
}

}  // namespace
