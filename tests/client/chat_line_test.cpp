// The line editor of the chat and talk modes, typed through the main loop against a
// scripted peer: what goes out, what is said, the history, the caret and whisper partners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "tests/client/input_fixture.h"

namespace {

// The second argument is the character that goes with the key, 13 for Enter and 27 for Esc; keys
// that type nothing are made with 0 further down.
const int ENTER_KEY = make_key(scan::ENTER, 13), ESC_KEY = make_key(scan::ESC, 27);

// Letters and digits get their scan code by distance, so 'c' and 'C' both give scan::A + 2, which
// holds only while those codes are consecutive. '#' is typed on the 3 key. Any other character,
// such as the '/' of a command, falls through to the slash key.
int char_key(char c) {
  if (c >= 'a' && c <= 'z') return make_key(scan::A + (c - 'a'), c);
  if (c >= 'A' && c <= 'Z') return make_key(scan::A + (c - 'A'), c);
  if (c >= '0' && c <= '9') return make_key(scan::DIGIT_0 + (c - '0'), c);
  if (c == ' ') return make_key(scan::SPACE, ' ');
  if (c == '#') return make_key(scan::DIGIT_0 + 3, '#');
  return make_key(scan::SLASH, c);
}

class ChatLine : public InputTest {
 protected:
  // Sets the mode and the line directly instead of pressing the key that opens them. With the
  // caret at -1 typing appends to the given text, which the length test relies on.
  void open(int mode, const std::string& text = "") {
    gc_interface_mode = mode;
    input_state.input_text = text;
    input_state.caret = -1;
  }
  void key(int k) {
    input_.key(k);
    pass();
  }
  void type(const std::string& text) {
    for (char c : text) key(char_key(c));
  }
  void say(const std::string& text) {
    type(text);
    key(ENTER_KEY);
  }
};

TEST_F(ChatLine, SpeechGoesOutAndAHashLineStaysWithTheClient) {
  open(CHAT);
  say("hi");
  // Reading the sent lines must also use them up: the emptiness check after "#foo" would otherwise
  // still find "T hi".
  EXPECT_EQ(std::vector<std::string>{"T hi"}, lines_sent());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  open(CHAT);
  say("#foo");
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_TRUE(display_.said("Unknown client command: foo")) << display_.transcript();
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

TEST_F(ChatLine, TalkLinesAreAddressedUntilBye) {
  dispatch.talk_partner_id = 412;
  open(NPCTALK);
  say("job");
  // The literal is split because a hex escape takes in every hex digit that follows, so "\x1f412"
  // would be read as one oversized character.
  EXPECT_EQ(std::vector<std::string>{"T\x1f" "412\x1fjob"}, lines_sent());
  EXPECT_EQ(NPCTALK, gc_interface_mode);
  EXPECT_EQ("", input_state.input_text);
  // The odd capitals show that the closing word is matched whatever its case; it ends the mode
  // without being sent.
  say("ByE");
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_TRUE(display_.said("Bye!"));
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

TEST_F(ChatLine, EscSaysByeOnlyOnAnEmptyTalkLine) {
  struct Case {
    int mode;
    const char* text;
    const char* told;
  } cases[] = {{NPCTALK, "", "Bye!"}, {NPCTALK, "jo", "Cancelled!"}, {CHAT, "", "Cancelled!"}};
  for (const Case& c : cases) {
    display_.messages.clear();
    open(c.mode, c.text);
    key(ESC_KEY);
    EXPECT_EQ(std::vector<std::string>{c.told}, display_.messages) << c.mode << " '" << c.text << "'";
    EXPECT_EQ(NORMAL, gc_interface_mode);
    EXPECT_TRUE(lines_sent().empty());
  }
}

TEST_F(ChatLine, TheFiftyFirstLineDropsTheFirstAndInsertWalksBack) {
  // Enter returns the mode to NORMAL, so the line is opened anew each round. The lines run from
  // "#0" to "#50", and with 50 kept only "#0" is gone.
  for (int i = 0; i < 51; ++i) {
    open(CHAT);
    say("#" + std::to_string(i));
  }
  ASSERT_EQ(50u, input_state.line_history.size());
  EXPECT_EQ("#1", input_state.line_history.front());
  open(CHAT);
  key(make_key(scan::INSERT, 0));
  EXPECT_EQ("#50", input_state.input_text);
  key(make_key(scan::INSERT, 0));
  EXPECT_EQ("#49", input_state.input_text);
  key(make_key(scan::PGUP, 0));
  key(make_key(scan::PGUP, 0));
  EXPECT_EQ("#50", input_state.input_text) << "the newest line is as far as it goes";
}

TEST_F(ChatLine, TheCaretMovesAndCharactersGoInAtIt) {
  open(CHAT);
  type("ac");
  key(make_key(scan::DEL, 0));  // one to the left
  type("b");
  EXPECT_EQ("abc", input_state.input_text);
  // From "abc" with the caret at 0, Backspace changes nothing, 'x' makes "xabc", and End with
  // Backspace takes the 'c'. Home and PgDn then put the caret behind the 'x', where 'y' goes in.
  key(make_key(scan::HOME, 0));
  key(make_key(scan::BACKSPACE, 8));  // nothing before the caret
  type("x");
  key(make_key(scan::END, 0));
  key(make_key(scan::BACKSPACE, 8));
  EXPECT_EQ("xab", input_state.input_text);
  key(make_key(scan::HOME, 0));
  key(make_key(scan::PGDN, 0));
  type("y");
  EXPECT_EQ("xyab", input_state.input_text);
}

TEST_F(ChatLine, TheLineStopsAtTwoHundredCharacters) {
  open(CHAT, std::string(199, 'a'));
  type("bc");
  EXPECT_EQ(std::string(199, 'a') + "b", input_state.input_text);
}

TEST_F(ChatLine, CtrlTalkStepsThroughTheWhisperPartners) {
  dispatch.whisper_senders = {"Ann", "Bo", "Cy"};
  // Index 2 is "Cy", the last of the three, so stepping forward wraps to "Ann" at 0, and with
  // Shift held stepping back wraps to "Cy" again. Held keys stay down until released, so Ctrl is
  // still held for the last press.
  dispatch.whisper_reply_index = 2;
  open(CHAT, "/msg Cy ");
  input_.hold(scan::RCONTROL);
  key(make_key(scan::T, 20));
  EXPECT_EQ("/msg Ann ", input_state.input_text);
  input_.hold(scan::LSHIFT);
  key(make_key(scan::T, 20));
  EXPECT_EQ("/msg Cy ", input_state.input_text);
  input_.release(scan::LSHIFT);
  input_state.input_text = "/msg Someone ";
  key(make_key(scan::T, 20));
  EXPECT_EQ("/msg Someone ", input_state.input_text) << "only a whisper line to the partner moves on";
}

}  // namespace
