// The interface modes that ask for a direction, a count or an answer, driven by keys
// through the main loop against a scripted peer: what each sends, says and leaves as
// the mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/registry/object_grid.h"
#include "client/start_flags.h"
#include "tests/client/input_fixture.h"

namespace {

// The lines sent name an item by its number in hex: ARROWS as "a0", GOLD as "100".
const Item ARROWS(0xa0), GOLD(0x100), LONGSWORD(2);

const int ESC_KEY = make_key(scan::ESC, 27), ENTER_KEY = make_key(scan::ENTER, 13);
const int SPACE_KEY = make_key(scan::SPACE, ' '), PAD5 = make_key(scan::PAD_5, '5');
// North lowers y and east raises x, so from (5, 5) these keys mean the cells (5, 4) and (6, 5) in
// the expected lines.
const int NORTH_KEY = make_key(scan::PAD_8, '8'), EAST_KEY = make_key(scan::PAD_6, '6');
const int LETTER_Q = make_key(scan::Q, 'q'), LETTER_Y = make_key(scan::Y, 'y');

// One row of the table: the keys are typed in order in the given mode, and `sent` is the whole
// list of lines the client may send for them, so an empty list demands silence. `prepare` may be
// null; it runs after the chosen item is set and before the mode is.
struct ModeCase {
  const char* name;
  int mode;
  std::vector<int> keys;
  std::function<void()> prepare;
  std::vector<std::string> sent;
  const char* told;  // "" when nothing need be said
  int mode_after;
};

// Lets gtest name the case in a failure message; without it the struct would be printed as raw
// bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeKeys : public InputTest, public ::testing::WithParamInterface<ModeCase> {};

// Runs one row of the table. ARROWS is the chosen item in every case, which is where the "a0" of
// the use and drop lines comes from; modes that act on a cell alone send no item.
TEST_P(ModeKeys, SendSayAndLeaveTheMode) {
  const ModeCase& c = GetParam();
  input_state.chosen_item = ARROWS;
  if (c.prepare) c.prepare();
  gc_interface_mode = c.mode;
  // Each key gets a pass of its own because it may change how the next one is read. In TypedCount,
  // 5 enters the text, the letter is ignored, Enter ends the count and only then is the north key
  // a direction, giving "d 5 4 a0 5".
  for (int key : c.keys) {
    input_.key(key);
    pass();
  }
  EXPECT_EQ(c.sent, lines_sent());
  if (*c.told) {
    EXPECT_TRUE(display_.said(c.told)) << display_.transcript();
  }
  EXPECT_EQ(c.mode_after, gc_interface_mode);
}

// Heading north puts the bow at (5, 4), so the north key is refused with "Broadsides only!" while
// the east key fires to the side and sends the step "f 1 0".
void ship_facing_north() {
  me.health[HN_PILOT] = -1;
  me.direction = DIR_NORTH;
}

// Lies one cell east of the player, where the east key of the two get modes looks; the other get
// cases run without it and find nothing.
void item_east() { objlist.add_object_default(150, 'i', Item(0x2A0), 6, 5, -1); }

// The player stands at (5, 5) on level 1.
INSTANTIATE_TEST_SUITE_P(
    Client, ModeKeys,
    ::testing::Values(
        ModeCase{"UseNorth", USEDIR, {NORTH_KEY}, nullptr, {"U a0 5 4 1 1"}, "", NORMAL},
        ModeCase{"UseHere", USEDIR, {SPACE_KEY}, nullptr, {"U a0 5 5 1 0"}, "", NORMAL},
        ModeCase{"UseIgnoresALetter", USEDIR, {LETTER_Q}, nullptr, {}, "", USEDIR},
        ModeCase{"UseCancelled", USEDIR, {ESC_KEY}, nullptr, {}, "Use cancelled!", NORMAL},
        ModeCase{"TalkCancelled", TALK, {ESC_KEY}, nullptr, {}, "Talk cancelled!", NORMAL},
        ModeCase{"TalkToOwnSquare", TALK, {PAD5}, nullptr, {}, "Invalid direction!", NORMAL},
        ModeCase{"TalkToNobody", TALK, {EAST_KEY}, nullptr, {}, "Stop talking to yourself!", NORMAL},
        ModeCase{"GetCancelled", GET, {ESC_KEY}, nullptr, {}, "Get cancelled!", NORMAL},
        ModeCase{"GetByLetter", GET, {LETTER_Q}, nullptr, {}, "Invalid direction!", NORMAL},
        ModeCase{"GetThePile", GET, {EAST_KEY}, item_east, {"g 6 5 1 1"}, "", NORMAL},
        ModeCase{"GetOne", GETONE, {EAST_KEY}, item_east, {"g 6 5 1 0"}, "", NORMAL},
        ModeCase{"GetFromBareGround", GET, {ENTER_KEY}, nullptr, {}, "Nothing there!", NORMAL},
        ModeCase{"LookEast", LOOK, {EAST_KEY}, nullptr, {"s 6 5 0"}, "", NORMAL},
        ModeCase{"LookByLetterIsHere", LOOK, {LETTER_Q}, nullptr, {"s 5 5 0"}, "", NORMAL},
        ModeCase{"ActivateNorth", ACTIVATE, {NORTH_KEY}, nullptr, {"s 5 4 2"}, "", NORMAL},
        ModeCase{"ActivateCancelled", ACTIVATE, {ESC_KEY}, nullptr, {}, "Activate cancelled!", NORMAL},
        ModeCase{"LookCancelled", LOOK, {ESC_KEY}, nullptr, {}, "Look cancelled!", NORMAL},
        ModeCase{"Search", SEARCH, {EAST_KEY}, nullptr, {"S 6 5 0"}, "", NORMAL},
        ModeCase{"Open", OPEN, {NORTH_KEY}, nullptr, {"S 5 4 1"}, "", NORMAL},
        ModeCase{"SearchCancelled", SEARCH, {ESC_KEY}, nullptr, {}, "Cancelled!", NORMAL},
        ModeCase{"ExitMountEast", EXIT_MOUNT, {EAST_KEY}, nullptr, {"X 0 6 5"}, "", NORMAL},
        ModeCase{"ExitMountWaitsForADirection", EXIT_MOUNT, {SPACE_KEY}, nullptr, {}, "", EXIT_MOUNT},
        ModeCase{"ExitMountCancelled", EXIT_MOUNT, {ESC_KEY}, nullptr, {}, "Cancelled!", NORMAL},
        ModeCase{"BroadsideAcrossTheBow", FIRE, {NORTH_KEY}, ship_facing_north, {}, "Broadsides only!", NORMAL},
        ModeCase{"Broadside", FIRE, {EAST_KEY}, ship_facing_north, {"f 1 0"}, "FIRE!", NORMAL},
        ModeCase{"FireWaitsForADirection", FIRE, {ENTER_KEY}, ship_facing_north, {}, "", FIRE},
        ModeCase{"FireCancelled", FIRE, {ESC_KEY}, ship_facing_north, {}, "Cancelled!", NORMAL},
        ModeCase{"QuitYes", QUIT, {LETTER_Y}, nullptr, {"q"}, "", NORMAL},
        ModeCase{"QuitNo", QUIT, {LETTER_Q}, nullptr, {}, "Quit cancelled", NORMAL},
        ModeCase{"CastingIgnoresKeys", CCAST, {ESC_KEY, NORTH_KEY, LETTER_Y}, nullptr, {}, "", CCAST},
        // The count of a drop: "12" then Space drops one, Enter on no text all of them.
        ModeCase{"CountThenSpaceDropsOne", DROPALL2,
                 {make_key(scan::DIGIT_0 + 1, '1'), make_key(scan::DIGIT_0 + 2, '2'), SPACE_KEY, SPACE_KEY},
                 [] { inventory.add(ARROWS, 12); }, {"d 5 5 a0 1"}, "Drop ... which direction?", NORMAL},
        ModeCase{"TypedCount", DROPALL2,
                 {make_key(scan::DIGIT_0 + 5, '5'), make_key(scan::A, 'a'), ENTER_KEY, NORTH_KEY},
                 [] { inventory.add(ARROWS, 12); }, {"d 5 4 a0 5"}, "", NORMAL},
        ModeCase{"BackspaceTakesADigitBack", DROPALL2,
                 {make_key(scan::DIGIT_0 + 5, '5'), make_key(scan::BACKSPACE, 8), make_key(scan::DIGIT_0 + 3, '3'), ENTER_KEY,
                  SPACE_KEY},
                 [] { inventory.add(ARROWS, 12); }, {"d 5 5 a0 3"}, "", NORMAL},
        ModeCase{"EnterOnNoTextDropsAll", DROPALL2, {ENTER_KEY, SPACE_KEY}, [] { inventory.add(ARROWS, 12); },
                 {"d 5 5 a0 12"}, "", NORMAL},
        ModeCase{"TooManyDropsAll", DROPALL2,
                 {make_key(scan::DIGIT_0 + 9, '9'), make_key(scan::DIGIT_0 + 9, '9'), ENTER_KEY, SPACE_KEY},
                 [] { inventory.add(ARROWS, 12); }, {"d 5 5 a0 12"}, "", NORMAL},
        ModeCase{"CountCancelled", DROPALL2, {ESC_KEY}, nullptr, {}, "Cancelled!", NORMAL},
        ModeCase{"DropOneNorth", DROP2, {NORTH_KEY}, [] { inventory.add(ARROWS, 12); }, {"d 5 4 a0 1"}, "", NORMAL},
        ModeCase{"DropIgnoresALetter", DROP2, {LETTER_Q}, [] { inventory.add(ARROWS, 12); }, {}, "", DROP2},
        ModeCase{"DropCancelled", DROP2, {ESC_KEY}, [] { inventory.add(ARROWS, 12); }, {}, "Cancelled!", NORMAL}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Drives the last step of a drop directly, without typing a count first: the tests set the stack,
// the marks and the chosen item, and drop_here() supplies the count and the direction.
class DropChain : public InputTest {
 protected:
  // Space stands for the player's own square, so the lines sent name the cell 5 5. The count has
  // to be in place before the pass, since the key completes the drop within it.
  void drop_here(int mode, int count) {
    input_state.drop_count = count;
    gc_interface_mode = mode;
    input_.key(SPACE_KEY);
    pass();
  }
};

// The same stack of 12 and the same chosen item serve all three drops. For a plain player a count
// of 0 becomes 12; with me.dm set, 0 and -1 go to the server as they are. Reading lines_sent()
// after each drop keeps its line apart from the next one's.
TEST_F(DropChain, ACountOfNoneIsTheWholeStackExceptForADungeonMaster) {
  inventory.add(ARROWS, 12);
  input_state.chosen_item = ARROWS;
  drop_here(DROPALL3, 0);
  EXPECT_EQ(std::vector<std::string>{"d 5 5 a0 12"}, lines_sent());
  me.dm = true;
  drop_here(DROPALL3, 0);
  EXPECT_EQ(std::vector<std::string>{"d 5 5 a0 0"}, lines_sent());
  drop_here(DROPALL3, -1);
  EXPECT_EQ(std::vector<std::string>{"d 5 5 a0 -1"}, lines_sent());
}

// With items marked in item_drop, the counts come from the marks and not from drop_count: 1 is
// passed in, yet 7 arrows and 2 of the 3 gold go out, joined by a colon. The readied sword is left
// out with a message and does not hold back the others. Afterwards the marks are empty, the
// refused one included.
TEST_F(DropChain, MarkedItemsGoInOneLineAndAReadiedOneIsRefused) {
  inventory.add(ARROWS, 7);
  inventory.add(GOLD, 3);
  inventory.add(LONGSWORD, 1);
  // The refusal depends on this: carrying the sword is not enough, it must also be the weapon in
  // hand.
  me.weapon = LONGSWORD;
  item_drop.set(ARROWS, 7);
  item_drop.set(LONGSWORD, 1);
  item_drop.set(GOLD, 2);
  input_state.chosen_item = ARROWS;
  drop_here(DROP2, 1);
  EXPECT_EQ(std::vector<std::string>{"d 5 5 a0 7:d 5 5 100 2"}, lines_sent());
  EXPECT_TRUE(display_.said("You can't drop a readied item!"));
  EXPECT_EQ(0, item_drop.size());
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

// Nothing is marked here, so the chosen item itself is checked against the readied weapon, and no
// line at all may reach the server.
TEST_F(DropChain, ALoneReadiedItemIsRefused) {
  inventory.add(LONGSWORD, 1);
  me.weapon = LONGSWORD;
  input_state.chosen_item = LONGSWORD;
  drop_here(DROP2, 1);
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_TRUE(display_.said("You can't drop a readied item!"));
}

// Of 205 digits typed the last five are ignored, leaving 200 in the text. Neither they nor the
// letter end the prompt, so the mode is still DROPALL2.
TEST_F(DropChain, TheCountTakesDigitsOnlyUpToTwoHundred) {
  gc_interface_mode = DROPALL2;
  for (int i = 0; i < 205; ++i) {
    input_.key(make_key(scan::DIGIT_0 + 1, '1'));
    pass();
  }
  input_.key(make_key(scan::X, 'x'));
  pass();
  EXPECT_EQ(std::string(200, '1'), input_state.input_text);
  EXPECT_EQ(DROPALL2, gc_interface_mode);
}

// The item is put into objgrid as part of the level, not into objlist as item_east() does. The
// client refuses it by itself: the mode ends and the server is not asked.
TEST_F(InputTest, GetRefusesAStaticItemOfTheLevel) {
  objgrid.add_static_item(Item(0x437), 6, 5);
  gc_interface_mode = GET;
  input_.key(EAST_KEY);
  pass();
  // Emptied before the test ends, so that the item is not left in the grid for another test.
  objgrid.clear(true);
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_TRUE(display_.said("You cannot pick that up!")) << display_.transcript();
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

// The direction key ends the search, and the gate must be shut by the end of that same pass. The
// clock moves only in pass(), so the time stamped on the gate can be compared exactly: 1000000 at
// the start plus 1 ms gives 1000001.
TEST_F(InputTest, AnEndedActionClosesTheActionGateUntilItsDelayPasses) {
  gc_interface_mode = SEARCH;
  input_.key(EAST_KEY);
  pass();
  EXPECT_FALSE(client.gates.action_ready);
  EXPECT_EQ(now_, client.gates.last_action_time);
}

}  // namespace
