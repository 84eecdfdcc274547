// The keys of the normal mode against a scripted peer: what each sends, says and opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "tests/client/input_fixture.h"

namespace {

// Feeds the client one key press at a time and checks what a press can cause: lines sent to the
// peer, text told to the player and a change of gc_interface_mode. Single presses are rows of one
// table that share a test body, while the tests after it follow sequences in which a press builds
// on the state the previous one left. A key is queued on input_, pass() lets the client handle it,
// and then the results are read back, so an expectation placed before pass() would see the old
// state. The modifier constants are separate bits, so a row can combine them.
constexpr int SHIFT = 1, CTRL = 2, ALT = 4;

// A table row holds the state to set up, the key with its modifiers, and what must follow. The
// sent lines are compared as a whole list, so an empty list demands that nothing was sent, while
// an empty told leaves the messages unchecked.
struct KeyCase {
  const char* name;
  int key;
  int modifiers;
  std::function<void()> prepare;
  std::vector<std::string> sent;
  const char* told;  // "" when nothing need be said
  int mode;          // the mode afterwards
};

// GoogleTest picks this overload up when it prints a parameter. Without it a failing row would be
// shown as the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Adding the parameter interface to InputTest lets the table rows start from the same fixture
// state as the plain tests further down.
class NormalKey : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NormalKey, SendsSaysAndOpens) {
  const KeyCase& c = GetParam();
  // Rows with nothing to set up pass nullptr, and calling an empty std::function throws, hence the
  // test first.
  if (c.prepare) c.prepare();
  // Holding the modifier and choosing the character are separate steps. A shifted row such as
  // ShiftBuy therefore needs both the SHIFT bit and the upper-case letter.
  if (c.modifiers & SHIFT) input_.hold(scan::LSHIFT);
  // The right control key is held here and the left one in the tests below, so both are covered.
  if (c.modifiers & CTRL) input_.hold(scan::RCONTROL);
  if (c.modifiers & ALT) input_.hold(scan::ALT);
  input_.key(c.key);
  pass();
  EXPECT_EQ(c.sent, lines_sent());
  if (*c.told) EXPECT_TRUE(display_.said(c.told)) << display_.transcript();
  // The mode is compared in every row, which also proves that a key answered by a message alone,
  // such as DrinkNothing, opens nothing.
  EXPECT_EQ(c.mode, gc_interface_mode);
}

// Builds the key from its scancode and the matching character, counting from A: the scancode after
// scan::A gives 'b', or 'B' with upper. This relies on the letters having consecutive scancodes.
int letter(int scancode, bool upper = false) { return make_key(scancode, (upper ? 'A' : 'a') + scancode - scan::A); }

// Puts one carried and one banked coin item into the inventory for the two buying rows. The sums
// must go out as unsigned numbers: 0x80000100 is 2147483904 and 0xC0000100 is 3221225728, and
// either would turn negative if printed as a signed 32-bit value.
void gold_carried_and_banked() {
  // Unidentified coins: their code words have the top bit set, so the sums do too.
  inventory.add(Item(static_cast<int32_t>(0x80000100u)), 1);
  // Bit 30 is what marks this one as banked, so it counts towards the second number of the line
  // and not the first.
  inventory.add(Item(static_cast<int32_t>(0xC0000100u)), 1);
}

// The row's name becomes part of the test's name, so a new row needs a unique one made of letters
// and digits; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(
    Client, NormalKey,
    ::testing::Values(
        KeyCase{"Space", make_key(scan::SPACE, ' '), 0, nullptr, {"^ k 1"}, "", NORMAL},
        KeyCase{"Buy", letter(scan::B), 0, gold_carried_and_banked, {"b 2147483904 3221225728"}, "", NORMAL},
        KeyCase{"ShiftBuy", letter(scan::B, true), SHIFT, gold_carried_and_banked, {"B 2147483904 3221225728"}, "",
                NORMAL},
        KeyCase{"Hide", letter(scan::H), 0, nullptr, {"I 1"}, "", NORMAL},
        KeyCase{"ShiftHideWhileHiding", letter(scan::H, true), SHIFT, [] { me.health[HN_HIDING] = -1; }, {"I 0"}, "",
                NORMAL},
        KeyCase{"HideSwitchedOff", letter(scan::H), 0, [] { common_config.set("disable_keymap_18", 1); }, {}, "",
                NORMAL},
        KeyCase{"Ignite", letter(scan::I), 0, nullptr, {"z 1"}, "", NORMAL},
        KeyCase{"ShiftIgnite", letter(scan::I, true), SHIFT, nullptr, {"z 0"}, "", NORMAL},
        KeyCase{"ExitMountOnDryLand", letter(scan::X), 0, [] { me.health[HN_MOUNTED] = -1; }, {"X 0 5 5"},
                "X-it mount!", NORMAL},
        KeyCase{"ExitPolymorph", letter(scan::X), 0, [] { me.health[HN_POLYMORPHED] = 30; }, {"X 9 5 5"}, "", NORMAL},
        KeyCase{"ExitShip", letter(scan::X), 0, [] { me.health[HN_PASSENGER] = -1; }, {}, "X-it ... which direction?",
                EXIT_MOUNT},
        KeyCase{"AltF1WhenDead", make_key(scan::F1, 0), ALT, [] { me.hp = 0; }, {"^ d"}, "", NORMAL},
        KeyCase{"AltF1Alive", make_key(scan::F1, 0), ALT, nullptr, {}, "", NORMAL},
        KeyCase{"ShiftGetHere", letter(scan::G, true), SHIFT, nullptr, {"G"}, "", NORMAL},
        KeyCase{"GetAsksWhere", letter(scan::G), 0, nullptr, {}, "Get ... which direction?", GET},
        KeyCase{"GetKeysSwapped", letter(scan::G), 0, [] { client_config.set("swap_get_keys", 1); }, {"G"}, "",
                NORMAL},
        KeyCase{"Meditate", letter(scan::N), 0, nullptr, {"e"}, "", NORMAL},
        KeyCase{"Look", letter(scan::L), 0, nullptr, {}, "Look ... which direction?", LOOK},
        KeyCase{"Talk", letter(scan::T), 0, nullptr, {}, "Talk ... which direction?", TALK},
        KeyCase{"ShiftSearchOpens", letter(scan::S, true), SHIFT, nullptr, {}, "Open ... which direction?", OPEN},
        KeyCase{"Activate", letter(scan::A), 0, nullptr, {}, "Activate ... which direction?", ACTIVATE},
        KeyCase{"Esc", make_key(scan::ESC, 27), 0, nullptr, {}, "Help: \x09Press F12 for menu.", NORMAL},
        KeyCase{"Help", make_key(scan::SLASH, '?'), SHIFT, nullptr, {}, "Viewing help ... press ESC when done.", HELP},
        KeyCase{"Map", letter(scan::M), 0, nullptr, {}, "Viewing map ... press ESC when done.", MAP},
        KeyCase{"CastWithoutAbilities", letter(scan::C), 0, nullptr, {}, "You have no abilities!", NORMAL},
        KeyCase{"CastDuringTheCoolOff", letter(scan::C), 0, [] {
                  // The player has no abilities here either, as in CastWithoutAbilities, so this
                  // row also fixes the order of the checks: the wait is reported before the
                  // missing abilities.
                  client.gates.cast_ready = false;
                  client.gates.cast_delay = 5000;
                }, {},
                "You must wait before using another ability.", NORMAL},
        KeyCase{"CastTyped", letter(scan::C), 0, [] { common_config.set("cast_with_words", 1); }, {}, "", CAST},
        KeyCase{"DrinkNothing", letter(scan::P), 0, nullptr, {}, "You don't have anything to drink!", NORMAL},
        KeyCase{"DropNothing", letter(scan::D), 0, nullptr, {}, "You don't have anything to drop!", NORMAL},
        KeyCase{"UnsyncedBank", letter(scan::V, true), SHIFT, nullptr, {},
                "TIP: you need to go to the bank first to sync your bank account before you can sort it!", NORMAL},
        KeyCase{"ReadyAsWerewolf", letter(scan::W), 0, [] { me.health[HN_WEREWOLF_FORM] = -1; }, {},
                "Must be in non-polymorphed form!", NORMAL},
        KeyCase{"FireWithoutBow", letter(scan::F), 0, nullptr, {},
                "Shooting requires ranged weapon or captaincy of ship!", NORMAL},
        KeyCase{"FireCannons", letter(scan::F), 0, [] { me.health[HN_PILOT] = -1; }, {},
                "Fire cannons ... which direction?", FIRE},
        KeyCase{"Crosshair", letter(scan::Y), 0, nullptr, {}, "Crosshair on", NORMAL},
        KeyCase{"ShiftCrosshair", letter(scan::Y, true), SHIFT, nullptr, {}, "Targeting good creatures.", NORMAL},
        KeyCase{"AltCrosshair", letter(scan::Y), ALT, nullptr, {}, "Target locked", NORMAL},
        KeyCase{"RageBar", make_key(scan::F3, 0), ALT, nullptr, {}, "Rage bar: on", NORMAL},
        KeyCase{"ReloadScripts", make_key(scan::F5, 0), ALT, nullptr, {}, "Scripts reloaded.", NORMAL},
        KeyCase{"RepeatUse", make_key(scan::F9, 0), SHIFT, nullptr, {}, "Repeat use on.", NORMAL},
        KeyCase{"Menu", make_key(scan::F12, 0), 0, nullptr, {}, "", MENU},
        KeyCase{"Fullscreen", make_key(scan::F12, 0), CTRL, nullptr, {}, "", NORMAL},
        KeyCase{"Enter", make_key(scan::ENTER, '\r'), 0, nullptr, {}, "", CHAT},
        KeyCase{"Slash", make_key(scan::SLASH, '/'), 0, nullptr, {}, "", CHAT},
        KeyCase{"WhisperReply", letter(scan::T), CTRL,
                [] {
                  // This row looks at the mode alone; the text that the reply key puts into the
                  // line is checked in a test of its own below.
                  dispatch.whisper_senders = {"Bob", "Cara"};
                  dispatch.whisper_reply_index = 1;
                },
                {}, "", CHAT},
        KeyCase{"LevelUp", make_key(scan::F2, 0), ALT, [] { input_state.level_up_points = 2; }, {}, "", LEVEL_UP},
        KeyCase{"NothingBound", letter(scan::J), 0, nullptr, {}, "", NORMAL}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Five ways into the chat line, which differ in the text already typed when it opens. The trailing
// space of a prefix belongs to the expected text, so that the player can type on at once.
TEST_F(InputTest, ChatKeysOpenTheLineWithTheirPrefix) {
  struct Chat {
    int key, modifiers;
    const char* text;
  } cases[] = {{make_key(scan::ENTER, '\r'), 0, ""},
               {make_key(scan::ENTER, '\r'), SHIFT, "/g "},
               {make_key(scan::SLASH, '/'), 0, "/"},
               {make_key(scan::BACKSLASH, '\\'), 0, "/p "},
               {make_key(scan::BACKSLASH, '|'), SHIFT, "/me "}};
  for (const Chat& c : cases) {
    // The previous case left the client in CHAT, where the next key would go to the open line
    // instead of opening a new one.
    gc_interface_mode = NORMAL;
    // The case before may have left shift down; without the release, the plain slash after the
    // shifted Enter would arrive with shift held.
    input_.release(scan::LSHIFT);
    if (c.modifiers & SHIFT) input_.hold(scan::LSHIFT);
    input_.key(c.key);
    pass();
    EXPECT_EQ(CHAT, gc_interface_mode) << c.text;
    EXPECT_EQ(c.text, input_state.input_text);
  }
  // One drawing of the prompt for each of the five cases.
  EXPECT_EQ(5, display_.count("draw_input_line Say: "));
}

// The index counts from 0, so 1 picks Cara, the second of the two senders.
TEST_F(InputTest, TheWhisperReplyKeyAddressesTheSenderUnderTheCursor) {
  dispatch.whisper_senders = {"Bob", "Cara"};
  dispatch.whisper_reply_index = 1;
  input_.hold(scan::LCONTROL);
  input_.key(make_key(scan::T, 't'));
  pass();
  EXPECT_EQ("/msg Cara ", input_state.input_text);
}

// With the fixture's own result, the Fullscreen row of the table stays in normal mode and sends
// nothing. With a result of 1, the same key tells the server "q" and raises quit_flag.
TEST_F(InputTest, CtrlF12ThatFindsNoScreenModeQuits) {
  display_.fullscreen_result = 1;
  input_.hold(scan::LCONTROL);
  input_.key(make_key(scan::F12, 0));
  pass();
  EXPECT_EQ((std::vector<std::string>{"q"}), lines_sent());
  EXPECT_TRUE(quit_flag);
}

// Three presses lead from off through rage and mana back to off, so the setting ends at 0 and that
// value must also have reached client.cfg.
TEST_F(InputTest, TheRageBarCyclesThroughItsThreeSettingsAndIsSaved) {
  const char* told[] = {"Rage bar: on", "Mana bar: on", "Rage/mana bar: off"};
  input_.hold(scan::ALT);
  for (const char* text : told) {
    input_.key(make_key(scan::F3, 0));
    pass();
    EXPECT_EQ(text, display_.messages.back());
  }
  EXPECT_EQ(0, client_settings.rage_bar);
  EXPECT_NE(std::string::npos, slurp("client.cfg").find("rage_bar=0"));
}

TEST_F(InputTest, TheTargetTypeStepsThroughItsFourKindsAndIsSaved) {
  const char* told[] = {"Targeting good creatures.", "Targeting evil creatures.", "Targeting party members.",
                        "Targeting all creatures."};
  // Starts outside the four kinds, to show that one step from -1 lands on a valid kind, 0.
  client_settings.target_type = -1;
  display_.messages.clear();
  input_.hold(scan::LSHIFT);
  input_.key(make_key(scan::Y, 'Y'));
  pass();
  EXPECT_EQ("Targeting all creatures.", display_.messages.back()) << "-1 goes to all";
  // Four more presses go round once and end where they began, at all creatures, which is the 0
  // looked for in the file.
  for (const char* text : told) {
    input_.key(make_key(scan::Y, 'Y'));
    pass();
    EXPECT_EQ(text, display_.messages.back());
  }
  EXPECT_NE(std::string::npos, slurp("client.cfg").find("target_type=0"));
}

// Presses the same key plain and with different modifiers, then compares the panel calls in the
// order they were made.
TEST_F(InputTest, TheStatsKeyTurnsThePagesOrGoesBackToTheFirst) {
  input_.key(make_key(scan::Z, 'z'));
  pass();
  input_.hold(scan::LSHIFT);
  input_.key(make_key(scan::Z, 'Z'));
  pass();
  // Modifiers stay down until released, so each is let go before the next press; otherwise the alt
  // press would also count as a shifted one.
  input_.release(scan::LSHIFT);
  input_.hold(scan::ALT);
  input_.key(make_key(scan::Z, 'z'));
  pass();
  input_.release(scan::ALT);
  input_.key(make_key(scan::Z, 'z'));
  pass();
  input_.hold(scan::LCONTROL);
  input_.key(make_key(scan::Z, 'z'));
  pass();
  // The display records other drawing calls as well. Keeping just the panel's own allows an exact
  // comparison, in which an extra or missing call fails.
  std::vector<std::string> panel;
  for (const std::string& call : display_.calls)
    if (call.find("statbox") != std::string::npos || call.find("sidemap") != std::string::npos) panel.push_back(call);
  EXPECT_EQ((std::vector<std::string>{"cycle_statbox_page", "cycle_statbox_page back", "set_statbox_page 0",
                                      "toggle_sidemap_scale"}),
            panel);
}

}  // namespace
