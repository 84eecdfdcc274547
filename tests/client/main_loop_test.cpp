// The main loop's passes on a clock the test drives, connected to a scripted peer: the
// periodic lines, the game clock, the level resets, the status countdown, the frame pace,
// the pointer, the lost connection and the close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/dispatch_state.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/program_state.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "tests/client/client_fixture.h"
#include "tests/client/scripted_peer.h"
#include "world/creatures/health.h"

namespace {

// Each test sets client globals, steps a fake clock through `pass_after` and then checks those
// globals, the recording display and the lines that reached the peer. Socket traffic runs in real
// time while the client's timers see only the fake clock, so a test that waits for a peer's line
// has to sleep as well as step. Parameterised fixtures derived from the same base run one scenario
// over several settings. Expected counts follow from the step sizes, so changing a step can change
// a result.
constexpr int64_t T0 = 1000000;

class MainLoop : public ClientTest {
 protected:
  // The fake clock is set before the cycle state is reset, so the loop's timers count from T0 and
  // the limits can be tested to the millisecond. The checks are EXPECT because gtest's ASSERT
  // macros return, which a constructor does not allow.
  MainLoop() {
    platform::set_fake_clock(T0);
    client.reset_cycle_state();
    EXPECT_EQ(0, net.skcConnect("127.0.0.1", peer_.port()));
    EXPECT_TRUE(peer_.accept());
    me.hp = 10;
    me.map_level = 1;
  }

  // Moves the clock on by `ms` and runs one pass (without its rest).
  void pass_after(int64_t ms) {
    now_ += ms;
    platform::set_fake_clock(now_);
    // A failed ASSERT leaves only this helper; the calling test or `run_for` carries on.
    ASSERT_TRUE(client.pass_work());
  }
  // Passes every `step` ms until `total` ms have gone by.
  void run_for(int64_t total, int64_t step) {
    // The passes round up when `total` is not a multiple of `step`: 10100 by 100 makes 101 passes.
    for (int64_t t = 0; t < total; t += step) pass_after(step);
  }
  // Everything the client sent, waiting briefly for the last of it.
  std::vector<std::string> lines_sent() {
    // Reading drains the peer, so a second call returns only what was sent since the first. The
    // list ends at the first wait that times out, which means that expecting no lines costs one
    // full timeout.
    std::vector<std::string> out;
    std::string line;
    while (peer_.receive(line, 200)) out.push_back(line);
    return out;
  }

  ScriptedPeer peer_;
  // Must start equal to the clock set in the constructor, or the first pass would jump.
  int64_t now_ = T0;
};

TEST_F(MainLoop, KeepAliveEveryThreeSecondsInGameAndTheTradeListEveryTen) {
  in_game = true;
  gc_interface_mode = BUY;
  dispatch.trade_partner_id = 7;
  // Three keep-alives fall at about 3, 6 and 9 seconds, then the trade request at about 10; a
  // fourth keep-alive would need 12.
  run_for(10100, 100);
  EXPECT_EQ((std::vector<std::string>{"+", "+", "+", "| 7"}), lines_sent());

  in_game = false;
  gc_interface_mode = SELL;
  run_for(10100, 100);
  EXPECT_EQ((std::vector<std::string>{"| 7"}), lines_sent()) << "no keep-alive before the game is entered";
}

TEST_F(MainLoop, GameClockWrapsAtMidnight) {
  world_time = 1439;
  pass_after(2000);
  EXPECT_EQ(1439, world_time) << "exactly two seconds is not more than two";
  pass_after(1);
  EXPECT_EQ(0, world_time);
}

// The game minute advances before the errors are judged. "Four" starts at 8: the first pass makes
// it 9 and leaves 4 errors, the second makes it 10 and forgives one. Starting at 9, the first pass
// reaches 10 and the second, at 11, forgives nothing.
struct SyncCase {
  const char* name;
  int errors, time;
  bool turn_based;
  std::vector<std::string> sent;
  bool told;
  int errors_after_first, errors_after_second;
};

class LevelSync : public MainLoop, public ::testing::WithParamInterface<SyncCase> {};

// Each pass of 2001 ms is one game minute. Five errors send the request and drop to 0 in the first
// pass, so the second sends no other; turn-based play sends the same line without the message.
TEST_P(LevelSync, ManyErrorsAskForTheLevelAgainAndOneIsForgivenEveryTenMinutes) {
  const SyncCase& c = GetParam();
  common_config.set("turn_based", c.turn_based ? 1 : 0);
  dispatch.level_sync_errors = c.errors;
  world_time = c.time;
  pass_after(2001);
  EXPECT_EQ(c.errors_after_first, dispatch.level_sync_errors);
  pass_after(2001);
  EXPECT_EQ(c.errors_after_second, dispatch.level_sync_errors);
  EXPECT_EQ(c.sent, lines_sent());
  EXPECT_EQ(c.told, display_.said("Too many level sync errors; requesting reset."));
}

INSTANTIATE_TEST_SUITE_P(
    Client, LevelSync,
    ::testing::Values(SyncCase{"Five", 5, 100, false, {"^ f -1"}, true, 0, 0},
                      SyncCase{"FiveTurnBased", 5, 100, true, {"^ f -1"}, false, 0, 0},
                      SyncCase{"Four", 4, 8, false, {}, false, 4, 3},
                      SyncCase{"FourAtTheTenthMinute", 4, 9, false, {}, false, 3, 3}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

TEST_F(MainLoop, StatusesCountDownEverySecondExceptInTurnBasedPlay) {
  me.health[HN_BLIND] = 5;
  me.health[HN_HELD] = -1;
  me.my_buffs[3] = 2;
  pass_after(1001);
  EXPECT_EQ(4, me.health[HN_BLIND]);
  EXPECT_EQ(-1, me.health[HN_HELD]) << "lasting statuses stay";
  EXPECT_EQ(1, me.my_buffs[3]);

  common_config.set("turn_based", 1);
  // Six passes over three seconds would take three off each status if turn-based play did not stop
  // the countdown.
  run_for(3000, 500);
  EXPECT_EQ(4, me.health[HN_BLIND]);
  EXPECT_EQ(1, me.my_buffs[3]);
}

// At 28 ms, 280 ms hold 10 frames; the 12 of smooth scrolling mean a spacing of 22 or 23 ms. The
// run stays under a second, so the idle pace does not set in.
struct FramePace {
  const char* name;
  bool no_limit, smooth;
  int tile;
  int frames_in_280_ms;
};

class Frames : public MainLoop, public ::testing::WithParamInterface<FramePace> {};

TEST_P(Frames, DrawnAtTheirInterval) {
  const FramePace& c = GetParam();
  client_config.set("no_fps_limit", c.no_limit ? 1 : 0);
  client_config.set("smooth_scrolling", c.smooth ? 1 : 0);
  display_.tile_size = c.tile;
  display_.frames = 0;
  run_for(280, 1);
  EXPECT_EQ(c.frames_in_280_ms, display_.frames);
}

INSTANTIATE_TEST_SUITE_P(Client, Frames,
                         ::testing::Values(FramePace{"Every28Ms", false, false, 32, 10},
                                           FramePace{"SmoothScrollingWith32PixelTiles", false, true, 32, 12},
                                           FramePace{"NoLimitEveryPass", true, false, 32, 280}),
                         [](const ::testing::TestParamInfo<FramePace>& info) { return std::string(info.param.name); });

TEST_F(MainLoop, TheFrameRateShownIsTheFramesOfTheLastWholeSecond) {
  display_.frames = 0;
  // 35 frames take 980 ms and a 36th would come at 1008, past the end of the run.
  run_for(1001, 1);
  EXPECT_EQ(35, display_.frames) << "one every 28 ms";
  EXPECT_EQ(display_.frames, client.frames.frames_last_second);
  display_.frames = 0;
  run_for(1001, 1);
  // Compared with the display's own count, not with 35, since the idle pace begins once a second
  // has passed without movement.
  EXPECT_EQ(display_.frames, client.frames.frames_last_second);
}

// Once nothing has moved for a second, a frame comes with each turn of the blink and the
// tiles step on each; the player's figures bring one frame at once and leave the pace idle;
// another line from the server or the pointer's move brings the full pace back at once.
TEST_F(MainLoop, IdlePlayDrawsAFrameOnEachBlinkUntilSomethingMoves) {
  run_for(1500, 1);
  display_.frames = display_.tile_steps = 0;
  // 903 is three times 301, so a blink turning on the first millisecond past 300 turns three times
  // here, whatever its phase.
  run_for(903, 1);
  EXPECT_EQ(3, display_.frames) << "idle: one on each turn of the blink";
  EXPECT_EQ(3, display_.tile_steps) << "the tiles step on each idle frame";

  me.hp = 10;
  peer_.send("H 7 7 1 0 0 200 9 3 0 0 21 25 12.1 4 32 25.0 25.0 25.0 500");
  // Reset before the wait, so a frame drawn in the very pass that reads the figures is counted
  // too.
  display_.frames = 0;
  // The line arrives in real time: the sleep lets it come, and the limit of 400 passes keeps a
  // lost line from hanging the test.
  for (int i = 0; i < 400 && me.hp != 9; ++i) {
    platform::sleep_ms(1);
    pass_after(1);
  }
  ASSERT_EQ(9, me.hp) << "the figures arrived";
  pass_after(1);
  EXPECT_EQ(1, display_.frames) << "they are shown at the next pass";
  display_.frames = 0;
  run_for(280, 1);
  // At most one, since a blink may or may not turn within 280 ms.
  EXPECT_GE(1, display_.frames) << "and the pace stays idle";

  peer_.send("M hello");
  for (int i = 0; i < 400 && !display_.said("hello"); ++i) {
    platform::sleep_ms(1);
    pass_after(1);
  }
  ASSERT_TRUE(display_.said("hello"));
  display_.frames = 0;
  run_for(280, 1);
  EXPECT_EQ(10, display_.frames) << "one every 28 ms after the line";

  // More than a second without movement brings the idle pace back, so the full pace afterwards is
  // the pointer's doing.
  run_for(1100, 1);
  input_.mickey_x = 5;
  display_.frames = 0;
  run_for(280, 1);
  EXPECT_EQ(10, display_.frames) << "one every 28 ms after the pointer moved";
}

TEST_F(MainLoop, WithoutTheLimitEveryPassDrawsEvenWithinOneMillisecond) {
  client_config.set("no_fps_limit", 1);
  display_.frames = 0;
  // The clock stands still, so any interval check would hold these frames back.
  for (int i = 0; i < 5; ++i) pass_after(0);
  EXPECT_EQ(5, display_.frames);
}

TEST_F(MainLoop, PointerShapeIsHandedOverOnlyWhenItChanges) {
  display_.mouse_tile_dx = 3;
  display_.mouse_tile_dy = 0;
  pass_after(1);
  // The second pass has the same offset and must not add a call.
  pass_after(1);
  EXPECT_EQ(1, display_.count("set_mouse_cursor 3"));
  display_.mouse_tile_dy = -3;
  display_.mouse_angle = 45;
  pass_after(1);
  EXPECT_EQ(1, display_.count("set_mouse_cursor 2"));
  display_.in_view_centre = false;
  pass_after(1);
  EXPECT_EQ(1, display_.count("set_mouse_cursor -3"));
}

TEST_F(MainLoop, AnIdlePointerHidesAfterTwoSecondsInTheNormalMode) {
  pass_after(1000);
  pass_after(1000);
  EXPECT_EQ(0, display_.count("hide_mouse")) << "two seconds is not more than two";
  pass_after(1);
  EXPECT_EQ(1, display_.count("hide_mouse"));
  pass_after(1000);
  EXPECT_EQ(1, display_.count("hide_mouse")) << "hidden once";
  // Movement shows the pointer again; the list is redrawn because the mode is now VIEW_INV.
  input_.mickey_x = 4;
  gc_interface_mode = VIEW_INV;
  pass_after(1);
  EXPECT_EQ(1, display_.count("show_mouse"));
  EXPECT_EQ(1, display_.count("draw_select_list")) << "the list follows the pointer";
  // A held button keeps it from being idle.
  input_.button_bits = MOUSE_LEFT;
  gc_interface_mode = NORMAL;
  // Either pass alone exceeds two seconds, so the count stays at 1 only because of the held
  // button.
  pass_after(3000);
  pass_after(3000);
  EXPECT_EQ(1, display_.count("hide_mouse"));
}

TEST_F(MainLoop, AKeywordClickedWhileTalkingIsSentAndByeEndsTheTalk) {
  gc_interface_mode = NPCTALK;
  dispatch.talk_partner_id = 140;
  dispatch.talk_keywords = {"bye", "job", "time"};
  display_.hotspot = "job";
  input_.button_bits = MOUSE_LEFT;
  // Press and release go in separate passes so that the loop sees the button change both ways.
  pass_after(1);
  input_.button_bits = 0;
  pass_after(1);
  // The literal is split after \x1f because a hex escape takes every hex digit that follows and
  // would swallow the 140.
  EXPECT_EQ((std::vector<std::string>{"T\x1f" "140\x1fjob"}), lines_sent());
  EXPECT_EQ(1, display_.count("set_mouse_cursor -4"));

  // Upper case, unlike the keyword in the list, and still taken as the farewell; the talk ends
  // without a line to the peer.
  display_.hotspot = "BYE";
  input_.button_bits = MOUSE_LEFT;
  pass_after(1);
  input_.button_bits = 0;
  pass_after(1);
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_TRUE(display_.said("Bye!"));
  EXPECT_TRUE(dispatch.talk_keywords.empty());
  EXPECT_TRUE(lines_sent().empty());
}

class LostConnection : public MainLoop, public ::testing::WithParamInterface<bool> {};

TEST_P(LostConnection, TellsTheUserAndWaitsForQOrTheCloseButton) {
  const bool by_close_button = GetParam();
  display_.set_close_button_callback(note_close_button);
  close_allowed = true;
  intro_state = INTRO_CONNECTED;
  // The script is queued before the connection drops because the pass itself waits for the answer.
  // The 'x' comes first to show that another key does not end the wait.
  input_.key('x');
  if (by_close_button)
    input_.action([this] { display_.press_close_button(); });
  else
    input_.key(ScriptedInput::KEY_SHIFT_Q);
  peer_.close();
  pass_after(1);
  EXPECT_TRUE(quit_flag);
  // Both answers set `quit_flag`, but the close button alone also sets `exit_flag`.
  EXPECT_EQ(by_close_button, exit_flag);
  EXPECT_TRUE(input_.script_done());
  const std::vector<std::string> told{"Connection from server closed.",
                                      "Please restart the game if you would like to reconnect.", "Press q to quit."};
  for (const std::string& line : told) EXPECT_TRUE(display_.said(line)) << line;
  // Once quitting, a closed connection is told no more.
  const size_t before = display_.messages.size();
  pass_after(1);
  EXPECT_EQ(before, display_.messages.size());
}

INSTANTIATE_TEST_SUITE_P(Client, LostConnection, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "CloseButton" : "KeyQ");
                         });

TEST_F(MainLoop, TheCloseButtonInPlaySendsQuitAndEndsTheProgram) {
  display_.set_close_button_callback(note_close_button);
  intro_state = INTRO_CONNECTED;
  close_allowed = false;
  display_.press_close_button();
  pass_after(1);
  EXPECT_FALSE(quit_flag) << "not before the button may act";

  close_allowed = true;
  display_.press_close_button();
  pass_after(1);
  EXPECT_TRUE(quit_flag);
  EXPECT_TRUE(exit_flag);
  EXPECT_TRUE(display_.said("Quit and exit!"));
  EXPECT_EQ((std::vector<std::string>{"q"}), lines_sent());
}

}  // namespace
