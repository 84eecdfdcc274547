// The game played as a player meets it: the real drel and drelsv of the build on the
// bundled world, under an X server of the test's own, driven only by X key events that
// the X server's test extension makes (xdotool), as a keyboard would. A Mage is made on
// the creation form of the bundled demo account (the form left with Esc and opened again,
// the account and password typed), asks for /help and leaves; logged in again from the
// intro's login form, he is in the Proving Yard with his hit points low,
// casts at a goblin, stands and takes its blows until he dies and is raised by the
// resurrect key in Riverford's temple. There he walks by the arrow keys and the keypad,
// pages the side panel, picks up and drops an item, looks at a villager, drinks, eats,
// lights a torch and leaves again. A Warrior of the same account is made next: while he
// plays, a second player logs in on the bundled second account and steps; the Warrior
// walks to the healer, buys from her by keys alone, strikes a straw dummy with Ctrl and a
// direction and leaves. What is checked is what the server saved and what the
// client's trace holds (every line it sent and received, and each change of its input
// mode); each key waits until the trace shows the one before it taken. Screenshots of each
// step are kept in the build folder (build/playing/).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "tests/server/test_client.h"

namespace fs = std::filesystem;

namespace {

// The two accounts the bundled world offers for play on one computer (game/README.md),
// with the passwords the build made for the run folder.
constexpr const char* ACCOUNT = "demo";
constexpr const char* SECOND_ACCOUNT = "guest";
constexpr int SHOT_W = 800, SHOT_H = 600;
// The client's input modes the test waits for (client/interface_mode.h).
constexpr int MODE_NORMAL = 0, MODE_USE = 3, MODE_CHAT = 17, MODE_DROP_ONE_WHERE = 9, MODE_DROP_LIST = 10,
              MODE_LOOK = 13, MODE_ABILITY = 26, MODE_MENU = 35;
// The client's use and action gates: a second use or action within them is not taken.
constexpr int USE_GATE_MS = 1000, ACTION_GATE_MS = 250;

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

// The words of the line the client received that starts with `tag` ("[D " ...), empty when
// the trace line is not one.
std::vector<std::string> received(const std::string& trace_line, const std::string& tag) {
  const size_t at = trace_line.find("process_pkt : [" + tag);
  if (at == std::string::npos) return {};
  const size_t from = at + 15;
  return words(trace_line.substr(from, trace_line.find(']', from) - from));
}

class Playing : public ::testing::Test {
 protected:
  Playing() {
    const std::string port = std::to_string(server_.port());
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"server", "127.0.0.1"}, {"port", port}, {"server_idx", "0"}, {"account", ""},
             {"passwd", ""}, {"savepasswd", "1"}, {"res_x", "800"}, {"res_y", "600"}, {"fullscreen", "0"},
             {"music", "0"}, {"trace", "1"}, {"trace_password", "kvox"}})
      set_client_setting(server_.dir(), key, value);
    spit(server_.path("dat/serverlist.txt"), "Test:127.0.0.1:" + port + "\n");
    fs::create_directories(server_.path("trace"));
    // A fight keeps a player who leaves in the world for a while; the wait for it to cool
    // off is the test's longest, so its world cools off in two seconds instead of ten.
    const std::string common = server_.path("dat/common.cfg");
    std::string rules = slurp(common);
    const size_t cooloff = rules.find("\ncombat_cooloff=");
    if (cooloff == std::string::npos) ADD_FAILURE() << "no combat_cooloff in " << common;
    else rules.replace(cooloff, rules.find('\n', cooloff + 1) - cooloff, "\ncombat_cooloff=2");
    spit(common, rules);
    // Riverford's temple gets a villager who stands still (one who wanders may stand in
    // the way of a step), an apple on the floor and a straw dummy (it never strikes back)
    // beside the healer; the Proving Yard a goblin two squares from where the Mage comes back. It
    // stands still until it is hurt, then never retreats, and its blows are strong and
    // quick enough that a Mage who stands dies within a few seconds: the fight is short
    // and its end certain, whatever the dice say.
    server_.remove_spawners(1);
    spit(server_.path("scripts/levels.lua"), slurp(server_.path("scripts/levels.lua")) + R"(
DUMMY_X, DUMMY_Y = 11, 4
local town_hook = load_map_001
function load_map_001(level, full)
  town_hook(level, full)
  if not full or get_sent_ptr_xyz(9, 7, level) then return end
  local hal = spawn_at(0x203, 9, 7, level, true)
  if hal then
    hal:set_name("Hal")
    hal.immobile = true
  end
  map_add_item(8, 7, level, Item(0xc1), 1)
  spawn_at(0x24b, DUMMY_X, DUMMY_Y, level, true)
end
function playing_goblin_wakes(m)
  if m.hp < m:get_hp_max() then m.immobile = false end
end
function load_map_004(level, full)
  if not full then return end
  local goblin = spawn_at(0x213, 8, 9, level, true)
  if not goblin then return end
  goblin.immobile = true
  goblin.never_retreat = true
  goblin:set_hp_max(400)
  goblin.hp = 400
  goblin:set_thaco(50)
  goblin:set_dmg_dice(6)
  goblin:set_dmg_sides(10)
  goblin.speed = 250
  goblin.heartbeat_func = "playing_goblin_wakes"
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
    // On a heavily loaded machine the graphics library has been seen to fail its start
    // now and then (about one start in a dozen, giving no reason) while the X server was
    // up and served the test: the start is tried once more then.
    for (int tries = 0; tries < 2; ++tries) {
      trace_seen_ = 0;
      trace_partial_.clear();
      pending_.clear();
      fs::remove(trace_file());
      client_ = platform::spawn_detached(server_.path("drel"), args);
      ASSERT_GT(client_, 0);
      // Its window, once mapped, takes the keyboard: without a window manager the focus
      // is set by hand.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bool ended = false;
      while (!ended && std::chrono::steady_clock::now() < deadline) {
        if (xvfb_.xdotool({"search", "--onlyvisible", "--name", ".", "windowfocus", "--sync"})) return;
        ended = platform::reap_child(client_, false);
        if (!ended) platform::sleep_ms(100);
      }
      if (!ended) FAIL() << "no window of the client";
      client_ = -1;
      const std::string trace = slurp(trace_file());
      if (!has(trace, "allegro failed to init")) FAIL() << "the client ended at once:\n" << trace;
      std::printf("[ playing ] the graphics library did not start; once more\n");
    }
    FAIL() << "the graphics library did not start twice";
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

  // ---- what the client traced: every line it sent ("string=[...]"), every line it
  // received ("process_pkt : [...]"), each change of its input mode ("mode a -> b") and
  // each level it entered. The trace starts afresh with each play cycle.

  std::string trace_file() const { return server_.path("trace/drel.txt"); }

  // The whole lines the trace has gained since the last call.
  std::vector<std::string> new_trace_lines() {
    std::vector<std::string> lines;
    std::error_code error;
    const auto size = fs::file_size(trace_file(), error);
    if (error) return lines;
    if (size < trace_seen_) {  // a new play cycle began the file again
      trace_seen_ = 0;
      trace_partial_.clear();
    }
    std::ifstream in(trace_file(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(trace_seen_));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    trace_seen_ += chunk.size();
    trace_partial_ += chunk;
    size_t from = 0;
    for (size_t end; (end = trace_partial_.find('\n', from)) != std::string::npos; from = end + 1)
      lines.push_back(trace_partial_.substr(from, end - from));
    trace_partial_.erase(0, from);
    return lines;
  }

  // Waits until a new line of the trace passes `test`; the lines up to it are consumed,
  // those after it kept for the next wait.
  bool traced_where(const std::function<bool(const std::string&)>& test, int timeout_ms = 15000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      while (!pending_.empty()) {
        const std::string line = pending_.front();
        pending_.erase(pending_.begin());
        if (test(line)) return true;
      }
      for (std::string& line : new_trace_lines()) pending_.push_back(std::move(line));
      if (!pending_.empty()) continue;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      platform::sleep_ms(10);
    }
  }
  bool traced(const std::string& text, int timeout_ms = 15000) {
    return traced_where([&](const std::string& line) { return has(line, text); }, timeout_ms);
  }
  // The input took a key that changed its mode to `mode`.
  bool mode_became(int mode, int timeout_ms = 5000) {
    const std::string to = " -> " + std::to_string(mode);
    return traced_where(
        [&](const std::string& l) {
          return has(l, "handle input : mode ") && l.size() >= to.size() && l.compare(l.size() - to.size(), to.size(), to) == 0;
        },
        timeout_ms);
  }
  // Presses `key` until the trace shows it taken (`taken` holds), at most `tries` times; a
  // gate of the client (use, action) may still be closed at the first press.
  bool press_until(const std::string& key, const std::function<bool()>& taken, int tries = 3) {
    for (int i = 0; i < tries; ++i) {
      keys({key});
      if (taken()) return true;
    }
    return false;
  }
  // The same with a modifier held down meanwhile, as a player holds it: the client reads
  // the modifiers when it takes the key, which may be a while after the key went down.
  bool chord(const std::string& modifier, const std::string& key, const std::function<bool()>& taken) {
    EXPECT_TRUE(xvfb_.xdotool({"keydown", modifier}));
    const bool done = press_until(key, taken);
    EXPECT_TRUE(xvfb_.xdotool({"keyup", modifier}));
    return done;
  }
  bool press_for_mode(const std::string& key, int mode, int tries = 3) {
    return press_until(key, [&] { return mode_became(mode, 1500); }, tries);
  }

  // The client's move requests "m tx ty level fx fy token".
  struct Move {
    int tx = 0, ty = 0, fx = 0, fy = 0;
    std::pair<int, int> step() const { return {tx - fx, ty - fy}; }
  };
  static bool read_move(const std::string& l, Move& m) {
    const size_t at = l.find("string=[m ");
    if (at == std::string::npos) return false;
    const std::vector<std::string> w = words(l.substr(at + 8, l.find(']', at) - at - 8));
    if (w.size() < 7) return false;
    m.tx = std::atoi(w[1].c_str());
    m.ty = std::atoi(w[2].c_str());
    m.fx = std::atoi(w[4].c_str());
    m.fy = std::atoi(w[5].c_str());
    return true;
  }

  // Holds a direction key until the client asks for a step, lets it go, and waits until
  // the server has put the player where the steps took him. Every step asked for while
  // the key was down goes the key's way (a slow pass may see it held twice). A look begun
  // and given up afterwards shows that the client has taken the key's release: any step it
  // still made is traced before the look. Answers where he stands.
  // A step of the key before this one that a slow pass still saw held (its key let go
  // late) may come first: it is passed over.
  std::pair<int, int> walk(const std::string& key, std::pair<int, int> way) {
    Move m;
    EXPECT_TRUE(xvfb_.xdotool({"keydown", key}));
    const bool stepped = traced_where(
        [&](const std::string& l) { return read_move(l, m) && (m.step() == way || m.step() != last_way_); }, 10000);
    last_way_ = way;
    EXPECT_TRUE(xvfb_.xdotool({"keyup", key}));
    EXPECT_TRUE(stepped) << key << " held walks";
    if (!stepped) return {-1, -1};
    EXPECT_EQ(way, m.step()) << key;
    std::pair<int, int> at{m.tx, m.ty};
    bool confirmed = false;
    // Follows the steps and the server's confirmations in the lines passed over.
    const auto follow = [&](const std::string& l) {
      Move more;
      if (read_move(l, more)) {
        EXPECT_EQ(way, more.step()) << key << " held a little longer";
        at = {more.tx, more.ty};
        confirmed = false;
      } else if (has(l, "refresh packet : x=" + std::to_string(at.first) + " y=" + std::to_string(at.second) + " ")) {
        confirmed = true;
      }
    };
    const auto mode_line = [](const std::string& l, int mode) {
      const std::string to = " -> " + std::to_string(mode);
      return has(l, "handle input : mode ") && l.size() >= to.size() && l.compare(l.size() - to.size(), to.size(), to) == 0;
    };
    bool looked = false;
    for (int tries = 0; tries < 3 && !looked; ++tries) {
      keys({"l"});
      looked = traced_where([&](const std::string& l) { follow(l); return mode_line(l, MODE_LOOK); }, 1500);
    }
    EXPECT_TRUE(looked) << "the look after " << key;
    keys({"Escape"});
    EXPECT_TRUE(traced_where([&](const std::string& l) { follow(l); return mode_line(l, MODE_NORMAL); }))
        << "the look given up";
    const bool settled = confirmed || traced_where([&](const std::string& l) { follow(l); return confirmed; });
    EXPECT_TRUE(settled) << "the server confirms the step to " << at.first << "," << at.second;
    return at;
  }

  // The keypad key of a step (-1..1 each way).
  static std::string keypad_key(int dx, int dy) {
    static const char* const keys[3][3] = {
        {"KP_Home", "KP_Up", "KP_Prior"}, {"KP_Left", "KP_Begin", "KP_Right"}, {"KP_End", "KP_Down", "KP_Next"}};
    return keys[dy + 1][dx + 1];
  }

  // Asks the test client's server where its player stands ("^ i", answered "L level x y"),
  // reading past every other line; true when the answer is `position`.
  static ::testing::AssertionResult position_is(TestClient& client, const std::string& position) {
    client.send("^ i");
    std::string line, last = "(none)";
    while (client.receive(line, 10000)) {
      if (line == "L " + position) return ::testing::AssertionSuccess();
      if (line.rfind("L ", 0) == 0) last = line;
    }
    return ::testing::AssertionFailure() << "no \"L " << position << "\"; the last position line: " << last;
  }

  // Types a line in the chat mode (Enter opens it, Enter sends it).
  void say(const std::string& text) {
    ASSERT_TRUE(press_for_mode("Return", MODE_CHAT)) << "Enter opens the line";
    type(text);
    keys({"Return"});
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

  // Rests until `ms` have passed since `from` (a gate of the client or the server that
  // closed then, and reopens by the clock alone).
  static void wait_past(std::chrono::steady_clock::time_point from, int ms) {
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from);
    if (passed.count() < ms) platform::sleep_ms(static_cast<int>(ms - passed.count()));
  }

  std::string player_file(const std::string& name = "Aldric") const {
    return slurp(server_.path("splayers/" + name + ".plr"));
  }

  int quits(const std::string& name) const {
    int n = 0;
    for (const std::string& line : server_.log_lines()) n += has(line, name + " (id=") && has(line, "quit/removed");
    return n;
  }

  // Leaves the game by the menu (F12, q) for the intro, which then waits on its menu; the
  // server has saved him once it logs his leaving.
  void leave(const std::string& name = "Aldric") {
    const int before = quits(name);
    ASSERT_TRUE(press_for_mode("F12", MODE_MENU)) << "F12 opens the menu";
    // The client starts its trace afresh when it goes back to the intro: keep this one.
    std::error_code ignored;
    fs::copy_file(trace_file(), shots_ + "/drel-trace-" + std::to_string(++sessions_) + ".txt",
                  fs::copy_options::overwrite_existing, ignored);
    keys({"q"});
    // The intro empties the keyboard buffer as it opens: the next keys wait for it.
    ASSERT_TRUE(traced("do intro function exit")) << "q leaves for the intro";
    bool saved = false;
    for (int waited = 0; waited < 15000 && !saved; waited += 20) {
      saved = quits(name) > before;
      platform::sleep_ms(20);
    }
    ASSERT_TRUE(saved) << server_.log();
  }

  ServerHarness server_;
  Xvfb xvfb_;
  const std::string shots_ = DREL_PLAYING_SHOTS;
  pid_t client_ = -1;
  size_t trace_seen_ = 0;
  std::string trace_partial_;
  std::vector<std::string> pending_;
  int shots_taken_ = 0;
  std::pair<int, int> last_way_{0, 0};  // the step of the last walk
  int sessions_ = 0;
  std::string step_name_;
  std::chrono::steady_clock::time_point step_start_;
};

TEST_F(Playing, AMageIsMadeDiesIsRaisedWalksUsesHisThingsAndIsSaved) {
  ASSERT_TRUE(xvfb_.running());
  ASSERT_TRUE(server_.start_listening()) << server_.log();

  // The creation form opens on the character's name. Esc leaves it for the menu, whose C
  // opens it again (a form left once used to stay shut: the keys then went to the menu
  // and nothing below would happen). Up twice to the account: it and the password are
  // typed; Enter walks the fields down to the class, Right picks the Mage (the Human's
  // second), Enter to the end enters the world.
  step("create a character");
  start_client({"-c"});
  if (HasFatalFailure()) return;
  // The intro empties the keyboard buffer as it opens: type once it has.
  ASSERT_TRUE(traced("do intro function exit", 20000));
  keys({"Escape", "c", "Up", "Up"});
  type(ACCOUNT);
  keys({"Return"});
  type(server_.password_of(ACCOUNT));
  keys({"Return"});
  type("Aldric");
  keys({"Return", "Return", "Return", "Return", "Right", "Return", "Return"});
  screenshot("creation-form");
  keys({"Return"});
  ASSERT_TRUE(server_.wait_for_log("New player created (Aldric)")) << server_.log();
  // The help a new character sees first; the keys wait in the buffer until the level is in.
  ASSERT_TRUE(traced("start play : starting", 30000));
  keys({"Escape"});
  ASSERT_TRUE(mode_became(MODE_NORMAL, 30000)) << "the help closes";
  screenshot("in-the-temple");

  // The command the help names answers with the commands he has.
  step("ask for help");
  say("/help");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(traced("string=[T /help]")) << "the line goes out";
  ASSERT_TRUE(traced("process_pkt : [M Your commands")) << "and is answered";
  screenshot("help-answered");

  step("leave");
  leave();
  if (HasFatalFailure()) return;
  std::string saved = player_file();
  EXPECT_EQ("m", field(saved, "CLASS")) << saved;
  EXPECT_TRUE(has(saved, "\nITEM=000000d0 3\n")) << "three healing potions to start with\n" << saved;

  // ---- back in the Proving Yard, hurt, two squares from the goblin
  const std::string file = server_.path("splayers/Aldric.plr");
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, std::string>>{{"X", "6"}, {"Y", "9"}, {"Z", "4"}, {"HPCUR", "1"}}) {
    const size_t at = saved.find("\n" + key + "=");
    ASSERT_NE(std::string::npos, at) << key;
    saved.replace(at, saved.find('\n', at + 1) - at, "\n" + key + "=" + value);
  }
  spit(file, saved);

  // The intro's menu: J opens the login form, whose fields the client remembered (the
  // name made, the account and the saved password); Enter walks them to its end and logs in.
  step("log in again");
  keys({"j", "Return", "Return", "Return", "Return", "Return"});
  // The saved hit points hold: the first stats line of the Yard shows 1 (not the maximum).
  std::vector<std::string> h;
  ASSERT_TRUE(traced_where([&](const std::string& l) {
    const size_t at = l.find("[H 6 9 4 ");
    if (at == std::string::npos) return false;
    h = words(l.substr(at + 1, l.find(']', at) - at - 1));
    return true;
  }, 30000));
  ASSERT_GT(h.size(), 11u);
  EXPECT_EQ("1", h[7]);
  ASSERT_TRUE(traced("code=213 x=8 y=9", 15000)) << "the goblin comes into view";
  screenshot("in-the-yard");

  step("cast at the goblin");
  // Zap, the second of his abilities, goes at the creature the client picked as its target.
  ASSERT_TRUE(press_for_mode("c", MODE_ABILITY)) << "the abilities' list";
  keys({"Down", "Return"});
  ASSERT_TRUE(traced("string=[M 14 1 8 9 ")) << "a cast line aimed at the goblin";
  screenshot("cast");

  step("take blows until death");
  ASSERT_TRUE(traced_where([](const std::string& l) {
    const std::vector<std::string> d = received(l, "D ");
    return d.size() > 7 && std::atoi(d[7].c_str()) <= 0;
  }, 30000)) << "the goblin kills him";
  ASSERT_TRUE(traced("You have died! Press Alt-F1 to resurrect.")) << "the death message";
  screenshot("dead");

  step("raised by the resurrect key");
  ASSERT_TRUE(chord("alt", "F1", [&] { return traced("string=[^ d]", 1500); })) << "Alt+F1 asks to be raised";
  // The last blow is no later than this: the combat cool-off runs from here.
  const auto raised_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(traced("entered level 1", 15000)) << "back at his bind point in Riverford";
  screenshot("raised");

  // He stands on the bind point (7,7), the apple one east, the villager two east.
  step("walk by the arrows");
  std::pair<int, int> at = walk("Down", {0, 1});
  ASSERT_EQ(7, at.first);
  ASSERT_GT(at.second, 7);
  step("walk by the keypad");
  // A slow pass may see a key held for several steps: back and forth until he stands on it.
  for (int tries = 0; at.second != 7 && tries < 12; ++tries)
    at = at.second > 7 ? walk("KP_Up", {0, -1}) : walk("KP_Down", {0, 1});
  ASSERT_EQ(std::make_pair(7, 7), at);
  // Held twice, keypad 6 stops at the villager: he stands on the apple.
  at = walk("KP_Right", {1, 0});
  ASSERT_EQ(std::make_pair(8, 7), at);
  screenshot("walked");

  step("side panel pages");
  keys({"z", "z", "shift+z"});
  screenshot("panel-page");
  keys({"z", "z", "z", "z", "z"});

  step("pick up and drop");
  ASSERT_TRUE(chord("shift", "g", [&] { return traced("string=[G]", 1500); })) << "Shift+G: what lies around him";
  ASSERT_TRUE(traced_where([](const std::string& l) { return has(l, "process_pkt : [") && has(l, " c1"); }))
      << "the apple comes into the inventory";
  ASSERT_TRUE(press_for_mode("d", MODE_DROP_LIST)) << "the drop list";
  screenshot("drop-list");
  // The list's search finds the apple (his staff and robe, readied, cannot be dropped).
  keys({"slash"});
  type("apple");
  keys({"Return"});
  ASSERT_TRUE(mode_became(MODE_DROP_ONE_WHERE)) << "the apple chosen: he holds one";
  keys({"KP_Begin"});  // his own square
  ASSERT_TRUE(traced("string=[d 8 7 ")) << "a drop on his square";
  const auto dropped_at = std::chrono::steady_clock::now();

  step("look at the villager");
  wait_past(dropped_at, ACTION_GATE_MS);
  ASSERT_TRUE(press_for_mode("l", MODE_LOOK)) << "the look asks where";
  keys({"Right"});
  ASSERT_TRUE(traced("string=[s 9 7 ")) << "a look east";
  ASSERT_TRUE(traced("You see ")) << "the look's answer";
  screenshot("looked");

  step("drink a potion");
  ASSERT_TRUE(press_for_mode("p", MODE_USE)) << "what to drink";
  keys({"Return"});
  ASSERT_TRUE(traced("string=[U d0 ")) << "the healing potion is drunk";
  auto used_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(traced("You feel better.")) << "and heals";

  step("eat");
  wait_past(used_at, USE_GATE_MS);
  ASSERT_TRUE(press_for_mode("e", MODE_USE)) << "what to eat";
  keys({"Return"});
  ASSERT_TRUE(traced("string=[U c")) << "a food is used";
  used_at = std::chrono::steady_clock::now();
  screenshot("ate");

  step("light a torch");
  wait_past(used_at, USE_GATE_MS);
  ASSERT_TRUE(press_until("i", [&] { return traced("string=[z 1]", 1500); })) << "the light-source key";
  ASSERT_TRUE(traced("You light the torch.")) << "burns a torch";

  step("leave again");
  // Leaving within the combat cool-off keeps him in the world a while: leave after it.
  wait_past(raised_at, 1000 * std::atoi(field("\n" + slurp(server_.path("dat/common.cfg")), "combat_cooloff").c_str()));
  leave();
  if (HasFatalFailure()) return;
  saved = player_file();
  // On the apple's square: the villager east of it stands in the way of any step more.
  EXPECT_EQ("8", field(saved, "X")) << saved;
  EXPECT_EQ("7", field(saved, "Y")) << saved;
  EXPECT_EQ("1", field(saved, "Z")) << saved;
  EXPECT_TRUE(has(saved, "\nITEM=000000d0 2\n")) << "one of three healing potions drunk\n" << saved;
  EXPECT_GT(std::atoi(field(saved, "HPCUR").c_str()), 0) << saved;

  // ---- a Warrior of the same account, made from the intro's menu. The form keeps the
  // account and the saved password and starts on the Human Warrior: the name is typed,
  // Enter walks on to the end.
  step("create a warrior");
  keys({"c", "Return", "Return"});
  type("Brenna");
  keys({"Return", "Return", "Return", "Return", "Return", "Return"});
  screenshot("warrior-form");
  keys({"Return"});
  ASSERT_TRUE(server_.wait_for_log("New player created (Brenna)")) << server_.log();
  ASSERT_TRUE(traced("start play : starting", 30000));
  keys({"Escape"});
  ASSERT_TRUE(mode_became(MODE_NORMAL, 30000)) << "the help closes";

  // From the bind point (7,7) up to the healer's corner (she stands at 10,3).
  step("walk to the healer");
  at = {7, 7};
  for (int tries = 0; at.second > 4 && tries < 4; ++tries) at = walk("KP_Prior", {1, -1});
  ASSERT_LE(std::abs(at.first - 10), 1) << at.first << "," << at.second;
  ASSERT_LE(std::abs(at.second - 3), 1) << at.first << "," << at.second;

  // A friend on the second account logs in while the Warrior plays, and steps east off
  // the bind point: nobody is held in the stocks.
  step("a friend logs in");
  TestClient friend_client;
  const LoginWords friend_words =
      LoginWords::creating(SECOND_ACCOUNT, server_.password_of(SECOND_ACCOUNT), "Cora", 0, 0, 0x200, 'M');
  ASSERT_EQ("C0", friend_client.log_in(server_.port(), friend_words)) << server_.log();
  StartOfGame start;
  ASSERT_TRUE(friend_client.read_start_of_game(start));
  ASSERT_TRUE(position_is(friend_client, "1 7 7"));
  friend_client.send("m 8 7 1 7 7 1");
  ASSERT_TRUE(position_is(friend_client, "1 8 7")) << "the friend's step is taken\n" << server_.log();

  // The healer's list comes: its first key (Enter) buys her first service, Esc ends the
  // trade and sends the basket.
  step("buy by keys");
  ASSERT_TRUE(press_until("b", [&] { return traced("process_pkt : [U h ", 2000); })) << "the healer's list";
  keys({"Return", "Escape"});
  std::string basket;
  ASSERT_TRUE(traced_where([&](const std::string& l) {
    const size_t at_j = l.find("string=[j ");
    if (at_j != std::string::npos) basket = l.substr(at_j + 8);
    return at_j != std::string::npos;
  })) << "the trade ends";
  EXPECT_EQ(0u, basket.rfind("j 10b 1 ", 0)) << "the first key bought the healing: " << basket;
  screenshot("bought");

  // Ctrl held with the keypad key towards the dummy: a blow with the sword he holds from
  // the start, not a step.
  step("strike with ctrl");
  const int dx = 11 - at.first, dy = 4 - at.second;
  ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1 && (dx || dy)) << at.first << "," << at.second;
  std::vector<std::string> blow;
  EXPECT_TRUE(xvfb_.xdotool({"keydown", "ctrl", "keydown", keypad_key(dx, dy)}));
  const bool struck = traced_where([&](const std::string& l) {
    const size_t at_a = l.find("string=[a n 11 4 1 ");
    if (at_a != std::string::npos) blow = words(l.substr(at_a + 8, l.find(']', at_a) - at_a - 8));
    return at_a != std::string::npos || has(l, "string=[m ");
  });
  EXPECT_TRUE(xvfb_.xdotool({"keyup", keypad_key(dx, dy), "keyup", "ctrl"}));
  const auto struck_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(struck && !blow.empty()) << "Ctrl and a direction strike, and do not walk";
  EXPECT_EQ(1, std::strtol(blow.back().c_str(), nullptr, 16)) << "with the short sword readied: " << blow.back();
  ASSERT_TRUE(traced("process_pkt : [A ")) << "the blow's answer";
  screenshot("struck");

  // The Warrior still walks after the friend came, and the friend leaves.
  step("both walk on");
  at = walk("KP_End", {-1, 1});
  friend_client.send("m 9 6 1 8 7 2");
  ASSERT_TRUE(position_is(friend_client, "1 9 6")) << server_.log();
  friend_client.send("q");
  ASSERT_TRUE(server_.wait_for_log("Cora (id=")) << server_.log();

  step("the warrior leaves");
  wait_past(struck_at, 1000 * std::atoi(field("\n" + slurp(server_.path("dat/common.cfg")), "combat_cooloff").c_str()));
  leave("Brenna");
  if (HasFatalFailure()) return;
  keys({"Escape"});
  EXPECT_TRUE(client_ended(10000)) << "Esc on the intro's menu ends the client";
  saved = player_file("Brenna");
  EXPECT_EQ("w", field(saved, "CLASS")) << saved;
  EXPECT_TRUE(has(saved, "\nITEM=00000100 10\n")) << "40 of 50 coins paid for the healing\n" << saved;
  EXPECT_EQ(1, std::strtol(field(saved, "WEAPON").c_str(), nullptr, 16)) << "the short sword, readied when made\n" << saved;
  EXPECT_EQ(std::to_string(at.first), field(saved, "X")) << saved;
  EXPECT_EQ(std::to_string(at.second), field(saved, "Y")) << saved;
  step("");
}

}  // namespace
