// The game played as a player meets it: the real drel and drelsv of the build on the
// bundled world, under an X server of the test's own, driven only by X key events that
// the X server's test extension makes (xdotool), as a keyboard would. A Mage is made on
// the creation form, walks by the arrow keys and the keypad, pages the side panel, looks
// at a villager, picks up and drops an item, drinks, eats, lights a torch, leaves; he comes
// back in the Proving Yard with his hit points low, casts at a goblin, stands and takes its
// blows until he dies, is raised by the resurrect key and leaves again. What is checked is
// what the server saved and what the client's trace holds (every line it sent and
// received); screenshots of each step are kept in the build folder (build/playing/).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "display/allegro_api.h"
#include "platform/clock.h"
#include "platform/process_spawn.h"
#include "tests/client/client_fixture.h"
#include "tests/common/temp_dir.h"
#include "tests/display/display_fixture.h"
#include "tests/display/xvfb.h"
#include "tests/server/server_harness.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ACCOUNT = "tester1";
constexpr const char* PASSWORD = "tester1-pw";
constexpr int SHOT_W = 800, SHOT_H = 600;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The value of "KEY=" in a player file, "" when missing.
std::string field(const std::string& file_text, const std::string& key) {
  const size_t at = file_text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 2;
  return file_text.substr(from, file_text.find('\n', from) - from);
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class Playing : public ::testing::Test {
 protected:
  Playing() {
    const std::string port = std::to_string(server_.port());
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"server", "127.0.0.1"}, {"port", port}, {"server_idx", "0"}, {"account", ACCOUNT},
             {"passwd", PASSWORD}, {"savepasswd", "1"}, {"res_x", "800"}, {"res_y", "600"}, {"fullscreen", "0"},
             {"music", "0"}, {"trace", "1"}, {"trace_password", "kvox"}})
      set_client_setting(server_.dir(), key, value);
    spit(server_.path("dat/serverlist.txt"), "Test:127.0.0.1:" + port + "\n");
    fs::create_directories(server_.path("trace"));
    // Riverford's temple gets a villager who stays beside the bed and an apple on the
    // floor; the Proving Yard a goblin beside the square the Mage comes back to.
    server_.remove_spawners(1);
    spit(server_.path("scripts/levels.lua"), slurp(server_.path("scripts/levels.lua")) + R"(
local town_hook = load_map_001
function load_map_001(level, full)
  town_hook(level, full)
  if not full or get_sent_ptr_xyz(9, 7, level) then return end
  local hal = spawn_at(0x203, 9, 7, level, true)
  if hal then
    hal:set_name("Hal")
    hal.wander_radius = 0
  end
  map_add_item(8, 7, level, Item(0xc1), 1)
end
function load_map_004(level, full)
  if full then spawn_at(0x213, 8, 9, level, true) end
end
)");
    fs::remove_all(shots_);
    fs::create_directories(shots_);
  }

  ~Playing() override {
    // The server's log beside the screenshots and the client's traces, for review.
    std::error_code ignored;
    fs::copy_file(server_.path("sv_log.txt"), shots_ + "/sv_log.txt", fs::copy_options::overwrite_existing, ignored);
    fs::copy_file(trace_file(), shots_ + "/drel-trace-last.txt", fs::copy_options::overwrite_existing, ignored);
    if (client_ > 0) {
      platform::ask_child_to_stop(client_);
      for (int i = 0; i < 100 && !platform::reap_child(client_, false); ++i) platform::sleep_ms(20);
      kill(client_, SIGKILL);
      platform::reap_child(client_, true);
    }
  }

  // ---- the client program

  void start_client(const std::vector<std::string>& args) {
    trace_seen_ = 0;
    fs::remove(trace_file());
    client_ = platform::spawn_detached(server_.path("drel"), args);
    ASSERT_GT(client_, 0);
    // Its window, once mapped, takes the keyboard: without a window manager the focus
    // is set by hand.
    std::string window;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (xvfb_.xdotool({"search", "--onlyvisible", "--name", ".", "windowfocus", "--sync"})) return;
      if (platform::reap_child(client_, false)) {
        client_ = -1;
        FAIL() << "the client ended at once";
      }
      platform::sleep_ms(100);
    }
    FAIL() << "no window of the client";
  }

  // Waits for the client to end by itself.
  bool client_ended(int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
      if (platform::reap_child(client_, false)) {
        client_ = -1;
        return true;
      }
      platform::sleep_ms(20);
    }
    return false;
  }

  // ---- the keyboard, through the X server

  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"key", "--delay", "60"};
    args.insert(args.end(), names.begin(), names.end());
    ASSERT_TRUE(xvfb_.xdotool(args));
  }
  void type(const std::string& text) { ASSERT_TRUE(xvfb_.xdotool({"type", "--delay", "60", text})); }
  void hold(const std::string& name, int ms) {
    ASSERT_TRUE(xvfb_.xdotool({"keydown", name}));
    platform::sleep_ms(ms);
    ASSERT_TRUE(xvfb_.xdotool({"keyup", name}));
  }

  // ---- what the client traced: every line it sent ("string=[...]") and every line it
  // received ("[...]" in process_pkt).

  std::string trace_file() const { return server_.path("trace/drel.txt"); }

  // Waits until the trace, past what earlier waits consumed, holds `text`; the trace up to
  // the end of that line is then consumed.
  bool traced(const std::string& text, int timeout_ms = 15000) {
    return traced_where([&](const std::string& line) { return has(line, text); }, timeout_ms);
  }
  bool traced_where(const std::function<bool(const std::string&)>& test, int timeout_ms = 15000) {
    for (int waited = 0; waited <= timeout_ms; waited += 50) {
      const std::string t = slurp(trace_file());
      size_t at = trace_seen_;
      while (at < t.size()) {
        const size_t end = t.find('\n', at);
        if (end == std::string::npos) break;
        if (test(t.substr(at, end - at))) {
          trace_seen_ = end + 1;
          return true;
        }
        at = end + 1;
      }
      platform::sleep_ms(50);
    }
    return false;
  }

  // The client's move requests "m tx ty level fx fy token", in order.
  struct Move {
    int tx = 0, ty = 0, fx = 0, fy = 0;
    std::pair<int, int> step() const { return {tx - fx, ty - fy}; }
  };
  bool next_move(Move& m, int timeout_ms = 5000) {
    return traced_where(
        [&](const std::string& l) {
          const size_t at = l.find("string=[m ");
          if (at == std::string::npos) return false;
          const std::vector<std::string> w = words(l.substr(at + 8, l.find(']', at) - at - 8));
          if (w.size() < 7) return false;
          m.tx = std::atoi(w[1].c_str());
          m.ty = std::atoi(w[2].c_str());
          m.fx = std::atoi(w[4].c_str());
          m.fy = std::atoi(w[5].c_str());
          return true;
        },
        timeout_ms);
  }

  // ---- steps, timed, each with a screenshot

  void step(const std::string& name) {
    const auto now = std::chrono::steady_clock::now();
    if (!step_name_.empty()) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - step_start_).count();
      std::printf("[ playing ] %-28s %6lld ms\n", step_name_.c_str(), static_cast<long long>(ms));
      std::fflush(stdout);
    }
    step_name_ = name;
    step_start_ = now;
  }

  void screenshot(const std::string& name) {
    const std::vector<uint32_t> pixels = xvfb_.read_root(0, 0, SHOT_W, SHOT_H);
    if (pixels.size() != static_cast<size_t>(SHOT_W) * SHOT_H) return;
    MemoryLibrary library(24);
    BITMAP* shot = create_bitmap_ex(24, SHOT_W, SHOT_H);
    if (!shot) return;
    for (int y = 0; y < SHOT_H; ++y)
      for (int x = 0; x < SHOT_W; ++x) {
        const uint32_t c = pixels[static_cast<size_t>(y) * SHOT_W + x];
        putpixel(shot, x, y, makecol24(c >> 16 & 255, c >> 8 & 255, c & 255));
      }
    char file[64];
    std::snprintf(file, sizeof file, "%02d-%s.png", ++shots_taken_, name.c_str());
    save_png((shots_ + "/" + file).c_str(), shot, nullptr);
    destroy_bitmap(shot);
  }

  std::string player_file() const { return slurp(server_.path("splayers/Aldric.plr")); }

  // Leaves the game by the menu (F12, q) and the client from the intro's menu (Esc).
  void leave() {
    // The client starts its trace afresh when it goes back to the intro: keep this one.
    std::error_code ignored;
    fs::copy_file(trace_file(), shots_ + "/drel-trace-" + std::to_string(++sessions_) + ".txt",
                  fs::copy_options::overwrite_existing, ignored);
    const auto quits = [this] {
      int n = 0;
      for (const std::string& line : server_.log_lines()) n += has(line, "Aldric (id=") && has(line, "quit/removed");
      return n;
    };
    const int before = quits();
    keys({"F12"});
    platform::sleep_ms(300);
    keys({"q"});
    bool saved = false;
    for (int waited = 0; waited < 15000 && !saved; waited += 50) {
      saved = quits() > before;
      platform::sleep_ms(50);
    }
    EXPECT_TRUE(saved) << server_.log();
    // The intro opens again in a new play cycle (on its title or its menu) and empties the
    // keyboard buffer as it opens: Esc until the client has gone.
    bool ended = false;
    for (int tries = 0; tries < 10 && !ended; ++tries) {
      keys({"Escape"});
      ended = client_ended(1500);
    }
    EXPECT_TRUE(ended) << "the client did not end from its intro";
  }

  ServerHarness server_;
  Xvfb xvfb_;
  const std::string shots_ = DREL_PLAYING_SHOTS;
  pid_t client_ = -1;
  size_t trace_seen_ = 0;
  int shots_taken_ = 0;
  int sessions_ = 0;
  std::string step_name_;
  std::chrono::steady_clock::time_point step_start_;
};

// Disabled until its walking and fighting steps hold on every run (it failed 2 of 4 fresh runs).
TEST_F(Playing, DISABLED_AMageIsMadeWalksUsesHisThingsDiesIsRaisedAndIsSaved) {
  ASSERT_TRUE(xvfb_.running());
  ASSERT_TRUE(server_.start_listening()) << server_.log();

  // The creation form opens on the character's name; Enter walks the fields down to the
  // class, Right picks the Mage (the Human's second), Enter to the end enters the world.
  step("create a character");
  start_client({"-c"});
  if (HasFatalFailure()) return;
  // The intro empties the keyboard buffer as it opens: type once it has.
  ASSERT_TRUE(traced("do intro", 20000));
  platform::sleep_ms(300);
  type("Aldric");
  keys({"Return", "Return", "Return", "Return", "Right", "Return", "Return"});
  screenshot("creation-form");
  keys({"Return"});
  ASSERT_TRUE(server_.wait_for_log("New player created (Aldric)")) << server_.log();
  ASSERT_TRUE(traced("string=[i]", 30000)) << "the data files and the level are in";
  platform::sleep_ms(1500);
  keys({"Escape"});  // the help a new character sees first
  screenshot("in-the-temple");
  const std::string made = player_file();
  EXPECT_EQ("m", field(made, "CLASS")) << made;

  step("walk by the arrows");
  hold("Down", 150);
  Move m;
  ASSERT_TRUE(next_move(m)) << "held Down walks";
  EXPECT_EQ(std::make_pair(0, 1), m.step()) << "south";
  platform::sleep_ms(600);
  while (next_move(m, 0)) {
  }
  step("walk by the keypad");
  // A step waits out the one before it, as a player's next key press does.
  for (int tries = 0; m.ty > 7 && tries < 5; ++tries) {
    platform::sleep_ms(500);
    hold("KP_Up", 100);
    ASSERT_TRUE(next_move(m)) << "keypad 8 walks";
    EXPECT_EQ(std::make_pair(0, -1), m.step()) << "north";
  }
  ASSERT_EQ(7, m.ty);
  platform::sleep_ms(500);
  hold("KP_Right", 100);
  ASSERT_TRUE(next_move(m));
  EXPECT_EQ(std::make_pair(1, 0), m.step()) << "keypad 6 walks east";
  ASSERT_EQ(8, m.tx);
  platform::sleep_ms(300);
  screenshot("walked");

  step("side panel pages");
  keys({"z", "z", "shift+z"});
  screenshot("panel-page");
  keys({"z", "z", "z", "z", "z"});

  step("pick up and drop");
  keys({"shift+g"});  // Shift: what lies around him
  ASSERT_TRUE(traced_where([](const std::string& l) { return has(l, "process_pkt : [") && has(l, " c1"); }))
      << "the apple comes into the inventory";
  keys({"d"});
  platform::sleep_ms(300);
  screenshot("drop-list");
  keys({"Return"});
  platform::sleep_ms(300);
  keys({"Return"});  // the count, when there is more than one
  platform::sleep_ms(300);
  keys({"KP_Begin"});  // his own square
  ASSERT_TRUE(traced("string=[d 8 7 ")) << "a drop on his square";
  platform::sleep_ms(500);

  step("look at the villager");
  keys({"l", "Right"});
  ASSERT_TRUE(traced("string=[s 9 7 ")) << "a look east";
  ASSERT_TRUE(traced("You see ")) << "the look's answer";
  screenshot("looked");

  step("drink a potion");
  keys({"p"});
  platform::sleep_ms(300);
  keys({"Return"});
  ASSERT_TRUE(traced("You feel better.")) << "the healing potion is drunk";

  step("eat");
  keys({"e"});
  platform::sleep_ms(300);
  keys({"Return"});
  ASSERT_TRUE(traced("string=[U c")) << "a food is used";
  screenshot("ate");

  step("light a torch");
  keys({"i"});
  ASSERT_TRUE(traced("You light the torch.")) << "the light-source key burns a torch";

  step("leave");
  leave();
  if (HasFatalFailure()) return;
  std::string saved = player_file();
  // Where he stood: on the apple's square, or one east when the look's key, still held
  // as the look ended, took a step too.
  EXPECT_TRUE(field(saved, "X") == "8" || field(saved, "X") == "9") << saved;
  EXPECT_EQ("7", field(saved, "Y"));
  EXPECT_EQ("1", field(saved, "Z"));
  EXPECT_TRUE(has(saved, "\nITEM=000000d0 2\n")) << "one of three healing potions drunk";

  // ---- back in the Proving Yard, hurt, beside a goblin
  const std::string file = server_.path("splayers/Aldric.plr");
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, std::string>>{{"X", "6"}, {"Y", "9"}, {"Z", "4"}, {"HPCUR", "1"}}) {
    const size_t at = saved.find("\n" + key + "=");
    ASSERT_NE(std::string::npos, at) << key;
    saved.replace(at, saved.find('\n', at + 1) - at, "\n" + key + "=" + value);
  }
  spit(file, saved);

  step("log in again");
  start_client({"-s"});
  if (HasFatalFailure()) return;
  // The saved hit points hold: the first stats line of the Yard shows 1 (not the maximum).
  std::string stats;
  ASSERT_TRUE(traced_where([&](const std::string& l) {
    const size_t at = l.find("[H 6 9 4 ");
    if (at == std::string::npos) return false;
    stats = l.substr(at + 1, l.find(']', at) - at - 1);
    return true;
  }, 30000));
  const std::vector<std::string> h = words(stats);
  ASSERT_GT(h.size(), 11u) << stats;
  EXPECT_EQ("1", h[7]) << stats;
  platform::sleep_ms(1500);
  screenshot("in-the-yard");

  step("cast at the goblin");
  // Zap, the second of his abilities, goes at the creature the client picks as its target:
  // once the goblin is in view (the first try may come before its view lines).
  bool cast = false;
  for (int tries = 0; tries < 5 && !cast; ++tries) {
    keys({"c"});
    platform::sleep_ms(300);
    keys({"Down", "Return"});
    cast = traced("string=[M 14 1 ", 1500);
    if (!cast) keys({"Escape"});
  }
  ASSERT_TRUE(cast) << "a cast line aimed at a creature";
  screenshot("cast");

  step("take blows until death");
  ASSERT_TRUE(traced_where([](const std::string& l) {
    const size_t at = l.find("[D ");
    if (at == std::string::npos) return false;
    const std::vector<std::string> d = words(l.substr(at + 1));
    return d.size() > 7 && std::atoi(d[7].c_str()) <= 0;
  }, 90000)) << "the goblin kills him";
  platform::sleep_ms(500);
  screenshot("dead");

  step("raised by the resurrect key");
  keys({"alt+F1"});
  ASSERT_TRUE(traced("string=[^ d]")) << "Alt+F1 asks to be raised";
  ASSERT_TRUE(traced_where([](const std::string& l) { return has(l, "[H 7 7 1 ") || has(l, "[L 1 "); }, 15000))
      << "back at his bind point in Riverford";
  platform::sleep_ms(800);
  screenshot("raised");

  step("leave again");
  leave();
  if (HasFatalFailure()) return;
  saved = player_file();
  EXPECT_EQ("1", field(saved, "Z")) << saved;
  EXPECT_GT(std::atoi(field(saved, "HPCUR").c_str()), 0) << saved;
  step("");
}

}  // namespace
