// The modes that choose an item in the side panel's list (using, readying, dropping, the
// inventory and bank views), driven by keys through the main loop with the list's answers
// scripted: what each sends, says and leaves as the mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "common/items/item_queries.h"
#include "display/display.h"
#include "display/list_reorder.h"
#include "tests/client/input_fixture.h"

namespace {

// The sent lines write these codes in hexadecimal without a prefix: APPLE appears as "c1" and GOLD
// as "100".
const Item ARROWS(0xa0), GOLD(0x100), APPLE(0xc1), LONGSWORD(2);
// A scroll of a spell cast in a direction is used in a direction.
const Item BLINK_SCROLL = make_code(0x11e, 0, 0, 0x27);
// Scripted answers that are no item: LEFT_LIST means the player left the list, which ends the
// mode, and NOT_YET means nothing is chosen so far, which keeps it.
const Item LEFT_LIST(-1), NOT_YET(-2);

const int ESC_KEY = make_key(scan::ESC, 27), ENTER_KEY = make_key(scan::ENTER, 13);
const int SPACE_KEY = make_key(scan::SPACE, ' '), DOWN_KEY = make_key(scan::DOWN, 0);
// From (5, 5) north is (5, 4) and east is (6, 5), as the expected lines show.
const int NORTH_KEY = make_key(scan::PAD_8, '8'), EAST_KEY = make_key(scan::PAD_6, '6');
const int DIGIT_1 = make_key(scan::DIGIT_0 + 1, '1'), DIGIT_2 = make_key(scan::DIGIT_0 + 2, '2');
const int DROP_KEY = make_key(scan::D, 'd');

// The inventory holds two stacks, 12 arrows and 3 gold, and three single items, because a stack
// makes the drop ask for a number and a single item does not. The order of the adds is also the
// list order that the inventory view test starts from.
class ListModes : public InputTest {
 protected:
  ListModes() {
    inventory.add(ARROWS, 12);
    inventory.add(GOLD, 3);
    inventory.add(APPLE, 1);
    inventory.add(LONGSWORD, 1);
    inventory.add(BLINK_SCROLL, 1);
  }
  // Both are globals that outlive the fixture; a search left behind would change what the drop key
  // does in the next test.
  ~ListModes() override {
    inventory_moves.clear();
    d.list_search.clear();
  }
  // Each key gets its own pass of the main loop, so a mode changed by one key is in force for the
  // next.
  void keys(const std::vector<int>& typed) {
    for (int key : typed) {
      input_.key(key);
      pass();
    }
  }
};

// One row of the table: a starting mode, the keys typed, and what must come of them. There may be
// fewer answers than keys, since keys after the choice go to the prompts. In DropOneOfAStack the
// list answers Enter alone; the digits and the first Space go to the amount, the second Space to
// the direction.
struct ChoiceCase {
  const char* name;
  int mode;
  std::vector<Item> answers;  // the list's answers to the keys
  std::vector<int> keys;
  std::function<void()> prepare;
  std::vector<std::string> sent;
  const char* told;  // "" when nothing need be said
  int mode_after;
};

// googletest finds this by its name and prints the case's name instead of the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChoiceKeys : public ListModes, public ::testing::WithParamInterface<ChoiceCase> {};

// In the "U" lines the last number is the direction and the first two after the item are the
// target square: UseHere gives "5 5 1 0", while the scroll used north gives "5 4 1 1".
TEST_P(ChoiceKeys, SendSayAndLeaveTheMode) {
  const ChoiceCase& c = GetParam();
  display_.list_answers = c.answers;
  // Runs before the mode is set and the keys are typed, so a case can plant state such as a
  // clicked row.
  if (c.prepare) c.prepare();
  gc_interface_mode = c.mode;
  keys(c.keys);
  EXPECT_EQ(c.sent, lines_sent());
  // An empty text skips the check; it does not demand silence.
  if (*c.told) {
    EXPECT_TRUE(display_.said(c.told)) << display_.transcript();
  }
  EXPECT_EQ(c.mode_after, gc_interface_mode);
  // A mode that ended has given the side panel back.
  if (c.mode_after == NORMAL) {
    EXPECT_EQ(1, display_.count("close_side_list"));
  }
}

// The player stands at (5, 5) on level 1.
INSTANTIATE_TEST_SUITE_P(
    Client, ChoiceKeys,
    ::testing::Values(
        ChoiceCase{"UseHere", USE, {APPLE}, {ENTER_KEY}, nullptr, {"U c1 5 5 1 0"}, "", NORMAL},
        ChoiceCase{"UseInADirection", USE, {BLINK_SCROLL}, {ENTER_KEY, NORTH_KEY}, nullptr,
                   {"U " + BLINK_SCROLL.str() + " 5 4 1 1"}, "", NORMAL},
        ChoiceCase{"ForcedUseAsksADirection", FORCEUSEDIR, {APPLE}, {ENTER_KEY}, nullptr, {},
                   "Use apple ... which direction?", USEDIR},
        ChoiceCase{"ForcedUseEast", FORCEUSEDIR, {APPLE}, {ENTER_KEY, EAST_KEY}, nullptr, {"U c1 6 5 1 1"}, "", NORMAL},
        ChoiceCase{"UseCancelled", USE, {LEFT_LIST}, {ESC_KEY}, nullptr, {}, "Use cancelled!", NORMAL},
        ChoiceCase{"UseWhileTheListMoves", USE, {NOT_YET}, {DOWN_KEY}, nullptr, {}, "", USE},
        ChoiceCase{"UseTheClickedRow", USE, {}, {ENTER_KEY}, [] { input_state.clicked_list_item = APPLE; },
                   {"U c1 5 5 1 0"}, "", NORMAL},
        // A stack asks how many: "12" then Space drops one.
        ChoiceCase{"DropOneOfAStack", DROPALL, {ARROWS}, {ENTER_KEY, DIGIT_1, DIGIT_2, SPACE_KEY, SPACE_KEY}, nullptr,
                   {"d 5 5 a0 1"}, "How many (max 12, hit space for one or enter to select all) ?", NORMAL},
        ChoiceCase{"DropTheOnlyOne", DROPALL, {APPLE}, {ENTER_KEY, NORTH_KEY}, nullptr, {"d 5 4 c1 1"},
                   "Drop ... which direction?", NORMAL},
        ChoiceCase{"DropCancelled", DROPALL, {LEFT_LIST}, {ESC_KEY}, nullptr, {}, "Cancelled!", NORMAL},
        ChoiceCase{"BankViewDone", VIEW_BANK, {GOLD}, {ENTER_KEY}, nullptr, {}, "Done!", NORMAL},
        ChoiceCase{"ViewWhileTheListMoves", VIEW_INV, {NOT_YET}, {DOWN_KEY}, nullptr, {}, "", VIEW_INV},
        ChoiceCase{"ViewCancelled", VIEW_INV, {LEFT_LIST}, {ESC_KEY}, nullptr, {}, "Cancelled!", NORMAL}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(ListModes, UsingAnItemHereMakesItTheRepeatedOne) {
  display_.list_answers = {APPLE};
  gc_interface_mode = USE;
  keys({ENTER_KEY});
  EXPECT_EQ(APPLE, input_state.repeat_use_item);
  // Direction 0 stands for a use on the player's own square, as at the end of the "U" line.
  EXPECT_EQ(0, input_state.repeat_use_dir);
}

TEST_F(ListModes, AnFKeyInTheListBindsTheHighlightedItem) {
  // No list answer is scripted: the binding takes the highlighted item, not a chosen one.
  display_.highlighted = APPLE;
  gc_interface_mode = USE;
  keys({make_key(scan::F3, 0)});
  EXPECT_EQ(std::vector<std::string>{"n i 12 c1"}, lines_sent());
  // F3 fills slot 12, the same number the line sends.
  EXPECT_EQ(APPLE, me.item_binds[12]);
  EXPECT_EQ(USE, gc_interface_mode);
}

TEST_F(ListModes, EnterTwiceWithin300MsReadiesOnce) {
  // One answer per key: three Enters, the cursor key (NOT_YET), then a last Enter.
  display_.list_answers = {LONGSWORD, LONGSWORD, LONGSWORD, NOT_YET, LONGSWORD};
  gc_interface_mode = READY;
  input_.key(ENTER_KEY);
  pass();
  EXPECT_EQ(LONGSWORD, me.weapon);
  EXPECT_EQ(1u, lines_sent().size()) << "the equipment line";
  input_.key(ENTER_KEY);
  // The passes are timed by hand here: 100 ms falls inside the 300 ms limit, and the 301 ms below
  // falls just outside it.
  pass(100);
  EXPECT_EQ(LONGSWORD, me.weapon) << "the second Enter came too soon";
  // lines_sent() hands over what was collected and starts afresh, so the first Enter's line is not
  // counted again.
  EXPECT_TRUE(lines_sent().empty());
  input_.key(ENTER_KEY);
  pass(301);
  EXPECT_FALSE(me.weapon.isValid()) << "a third Enter later takes the sword off again";
  // A cursor key between two Enters lets the second act at once.
  input_.key(DOWN_KEY);
  pass();
  input_.key(ENTER_KEY);
  pass();
  EXPECT_EQ(LONGSWORD, me.weapon);
  EXPECT_EQ(READY, gc_interface_mode);
}

TEST_F(ListModes, LeavingTheReadyListReportsTheEquipment) {
  display_.list_answers = {LEFT_LIST};
  gc_interface_mode = READY;
  keys({ESC_KEY});
  EXPECT_EQ(1u, lines_sent().size());
  EXPECT_TRUE(display_.said("Done!"));
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ(1, display_.count("close_side_list"));
}

TEST_F(ListModes, TheDropKeyMarksItemsThatThenGoInOneLine) {
  gc_interface_mode = DROPALL;
  display_.highlighted = ARROWS;
  keys({DROP_KEY});
  display_.highlighted = GOLD;
  keys({DROP_KEY});
  // Stop here if the marks failed, as the rest depends on both.
  ASSERT_EQ(2, item_drop.size());
  display_.list_answers = {GOLD};
  keys({ENTER_KEY});
  EXPECT_TRUE(display_.said("Selected multiple items ...")) << display_.transcript();
  EXPECT_EQ(DROP2, gc_interface_mode);
  keys({SPACE_KEY});
  // Each mark drops one piece, though the stacks hold 12 and 3, and Space aims both at the
  // player's own square.
  EXPECT_EQ(std::vector<std::string>{"d 5 5 a0 1:d 5 5 100 1"}, lines_sent());
  EXPECT_EQ(0, item_drop.size());
}

TEST_F(ListModes, WhileSearchingOnlyCtrlWithTheDropKeyMarks) {
  gc_interface_mode = DROPALL;
  display_.highlighted = ARROWS;
  // With a search open a plain letter belongs to the search text, so D alone must not mark.
  d.list_search = "/ar";
  keys({DROP_KEY});
  EXPECT_EQ(0, item_drop.size());
  input_.hold(scan::LCONTROL);
  // Ctrl turns the letter's character into its place in the alphabet, 4 for D, while the scancode
  // stays the same.
  keys({make_key(scan::D, 4)});
  EXPECT_EQ(1, item_drop.size());
}

TEST_F(ListModes, TheInventoryViewReportsItsMovesInOneLineAndDropsWhatWasMarked) {
  dispatch.trade_partner_id = -1;
  const Item a = ARROWS, b = GOLD;
  // The second number is the direction, 1 for up and 0 for down. Neighbouring moves of one item
  // the same way are summed, so the two arrows up become "a0@2"; the later arrows down stays apart
  // as "a0@-1" because the gold's move lies between.
  inventory_moves = {{a, 1}, {a, 1}, {b, 0}, {a, 0}};
  item_drop.set(APPLE, 1);
  display_.list_answers = {a};
  gc_interface_mode = VIEW_INV;
  keys({ENTER_KEY});
  EXPECT_EQ((std::vector<std::string>{"J\t-1\ta0@2:100@-1:a0@-1:", "d 5 5 c1 1"}), lines_sent());
  // The client's own list took the same moves (the arrows were first already).
  std::vector<Item> order;
  // Up does nothing for the arrows, already first. Gold down gives arrows, apple, gold; arrows
  // down then gives apple, arrows, gold.
  for (item_list_node* n = inventory.head; n; n = n->next) order.push_back(n->item);
  EXPECT_EQ((std::vector<Item>{APPLE, ARROWS, GOLD, LONGSWORD, BLINK_SCROLL}), order);
  EXPECT_TRUE(inventory_moves.empty());
  EXPECT_EQ(0, item_drop.size());
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

TEST_F(ListModes, EscInTheInventoryViewForgetsTheMarkedDrops) {
  item_drop.set(APPLE, 1);
  display_.list_answers = {NOT_YET, LEFT_LIST};
  gc_interface_mode = VIEW_INV;
  keys({ESC_KEY});  // the list's first Esc only clears its search
  EXPECT_EQ(VIEW_INV, gc_interface_mode);
  keys({ESC_KEY});
  // The apple was marked, yet no drop line goes out.
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_TRUE(display_.said("Cancelled!"));
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

}  // namespace
