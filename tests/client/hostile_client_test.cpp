// The real client program against a server that means it harm: drel of the build, under an
// X server of the test's own, logs in with "-s" to a scripted peer that plays the server's
// part (the login, the data files, the inventory, the level) and then sends what no server
// should: a party member far off, a list of 140,000 entries, names of a megabyte, lines
// that fill the logs. After each case the client must still redraw its window (a message
// the peer sends shows) and answer a key (Space asks the server to pick up), keep its
// resident memory under 200 MB and its logs within their budget, and leave no sanitizer
// report; SIGTERM then ends it. What a line's records cost is counted (the client logs its
// counts as play ends): a rebuild of the picture per line, not per record. The level cache
// holds its bound and leaves a user's files alone, tile lines write the cached level once per
// stretch whatever level lines come between them, levels taken in turn are written at the
// same pace, a level line of the level in play reads no level, a town left through its gate
// stays explored, and numbers past their fields draw within their range. A stop (SIGTERM,
// Ctrl-C's SIGINT, the window's close button) ends it in every state: in the intro, while it
// connects or logs in, at the prompts after a failed attempt (which rest until something
// comes), behind a message box (one of the graphics start-up too), and amid long lines.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "client/log_budget.h"
#include "client/targeting.h"
#include "common/data/tiles.h"
#include "common/encoding.h"
#include "common/items/item.h"
#include "common/net/transfer.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "platform/process_spawn.h"
#include "platform/sockets.h"
#include "tests/client/client_fixture.h"
#include "tests/client/dispatch_fixture.h"
#include "tests/client/scripted_peer.h"
#include "tests/display/xvfb.h"
#include "tests/server/server_harness.h"
#include "world/levels/cmap.h"

namespace fs = std::filesystem;

namespace {

// Every wait of the test: long enough for the sanitized client on a loaded machine; only a
// client that stopped answering meets it.
constexpr int DEADLINE_MS = 30000;
constexpr long MAX_RESIDENT_KB = 200 * 1024;
// A log checked after each line may pass its budget by what one line writes.
constexpr uintmax_t LOG_SLACK = 4096;

int64_t real_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool starts(const std::string& line, const std::string& head) { return line.compare(0, head.size(), head) == 0; }

// The peer's lines cut into batches of at most `per_batch` lines, as the server groups them
// (a batch inflates to at most a million bytes).
void send_batched(ScriptedPeer& peer, const std::vector<std::string>& lines, size_t per_batch = 4096) {
  for (size_t at = 0; at < lines.size(); at += per_batch)
    peer.send(batch_of(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(at),
                                                lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), at + per_batch)))));
}

// The ways a user stops the client: a signal (Ctrl-C sends SIGINT) or the window's close button.
enum class Stop { SIGTERM_SENT, SIGINT_SENT, CLOSE_BUTTON };

class ClientProgram : public ::testing::Test {
 protected:
  ClientProgram() {
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"server", "127.0.0.1"}, {"port", std::to_string(peer_.port())}, {"account", "tester1"},
             {"passwd", "tester1-pw"}, {"savepasswd", "1"}, {"name", "Anna"}, {"res_x", "800"}, {"res_y", "600"},
             {"fullscreen", "0"}, {"music", "0"}, {"dont_spawn_server", "1"},
             {"target_type", std::to_string(TARGET_PARTY)}, {"log_chat", "1"}})
      set_client_setting(folder_.dir(), key, value);
    spit(folder_.path("dat/serverlist.txt"), "Test:127.0.0.1:" + std::to_string(peer_.port()) + "\n");
    fs::create_directories(reports_);
  }

  ~ClientProgram() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The program with the sanitizers' reports written to files of the test's folder. The
  // address sanitizer holds freed memory back for a while (256 MB by default): held to
  // 16 MB, what the process keeps resident is what the client holds.
  void start_client(const std::vector<std::string>& args) {
    const std::string report = "log_path=" + reports_ + "/report:quarantine_size_mb=16";
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      const char* was = std::getenv(name);
      saved_env_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
      setenv(name, ((was ? std::string(was) + ":" : std::string()) + report).c_str(), 1);
    }
    log_start_ = slurp(folder_.path("cl_log.txt")).size();
    pid_ = platform::spawn_detached(folder_.path("drel"), args);
    for (const auto& [name, value] : saved_env_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    saved_env_.clear();
    ASSERT_GT(pid_, 0);
  }

  bool alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    exit_status_ = status;
    return false;
  }

  // The stop, then the wait for the end (`meanwhile`, when given, runs all along it); true
  // for a clean exit.
  bool ends_on(Stop stop, const std::function<void()>& meanwhile = {}) {
    if (!alive()) return false;
    switch (stop) {
      case Stop::SIGTERM_SENT: kill(pid_, SIGTERM); break;
      case Stop::SIGINT_SENT: kill(pid_, SIGINT); break;
      case Stop::CLOSE_BUTTON:
        if (!xvfb_.press_close_buttons()) return false;
        break;
    }
    for (const int64_t until = real_ms() + DEADLINE_MS; alive() && real_ms() < until;) {
      if (meanwhile) meanwhile();
      platform::sleep_ms(20);
    }
    return !alive() && WIFEXITED(exit_status_) && WEXITSTATUS(exit_status_) == 0;
  }
  bool ends_on_sigterm() { return ends_on(Stop::SIGTERM_SENT); }

  // What the client counted of the work the server's lines cost it, from the line it logs
  // as play ends (-1 each before that).
  struct CountedWork {
    long long grid_rebuilds = -1, list_visits = -1, level_writes = -1, level_readings = -1;
  };
  CountedWork counted_work() const {
    CountedWork work;
    const std::string log = slurp(folder_.path(old_log_name("cl_log.txt"))) + slurp(folder_.path("cl_log.txt"));
    const size_t at = log.rfind("work for the server's lines: ");
    if (at != std::string::npos)
      std::sscanf(log.c_str() + at,
                  "work for the server's lines: %lld object grid rebuilds, %lld list entries visited, %lld level "
                  "cache writes, %lld level readings",
                  &work.grid_rebuilds, &work.list_visits, &work.level_writes, &work.level_readings);
    return work;
  }

  // What the sanitizers reported: the text of every report file.
  std::string sanitizer_reports() const {
    std::string text;
    for (const fs::directory_entry& e : fs::directory_iterator(reports_)) text += slurp(e.path().string());
    return text;
  }

  // The window is mapped: it takes the keyboard (there is no window manager).
  bool window_shown() {
    for (const int64_t until = real_ms() + DEADLINE_MS; real_ms() < until && alive(); platform::sleep_ms(100))
      if (xvfb_.xdotool({"search", "--onlyvisible", "--name", ".", "windowfocus", "--sync"})) return true;
    return false;
  }

  // The text in what the client last started has logged.
  bool wait_for_log(const std::string& text) {
    for (const int64_t until = real_ms() + DEADLINE_MS; real_ms() < until; platform::sleep_ms(50)) {
      const std::string log = slurp(folder_.path("cl_log.txt"));
      if (log.find(text, log.size() < log_start_ ? 0 : log_start_) != std::string::npos) return true;
    }
    return false;
  }

  Xvfb xvfb_;
  ServerHarness folder_;  // the run folder's copy; no server is started in it
  ScriptedPeer peer_;
  std::string reports_ = folder_.path("sanitizer");
  pid_t pid_ = -1;
  int exit_status_ = 0;
  size_t log_start_ = 0;  // the log's size when the client last started
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};

class HostileClient : public ClientProgram {
 protected:
  // The server's part from the login to the first frame in the level, the player at (x, y)
  // of the town (level 1).
  void log_in(const PlayerStateLines& state = PlayerStateLines(), int x = 7, int y = 7) {
    fs::create_directories(folder_.path("cmaps"));
    const std::string level = slurp(folder_.path("smaps/lvl001.map"));
    ASSERT_FALSE(level.empty());
    spit(folder_.path("cmaps/lvl001.map"), level);
    start_client({"-s"});
    ASSERT_TRUE(peer_.accept(DEADLINE_MS)) << "the client did not connect";
    peer_.send_ack();
    ASSERT_TRUE(next_line_starting("C ")) << "no login line";
    peer_.send("C0");
    send_player_state(peer_, state);
    ASSERT_TRUE(next_line_starting("Y ")) << "no checksums";
    peer_.send("Z");
    ASSERT_TRUE(next_line_starting("i")) << "no request for the inventory";
    peer_.send("h 0");
    ASSERT_TRUE(next_line_starting("*"));
    peer_.send("EI");
    ASSERT_TRUE(next_line_starting("^ i")) << "the client did not ask to enter";
    peer_.send(sprintf_to_string("K 0 1 1 %d %d %x 0", x, y, crc32_bzip2(level.data(), level.size())));
    peer_.send("F0\x1eR" + encode_b222(x) + " " + encode_b222(y) + " " + encode_b222(1));
    ASSERT_TRUE(window_shown());
  }

  // The next line from the client that starts with `head` (keep-alives and other lines are
  // passed over, into `passed` when given).
  bool next_line_starting(const std::string& head, int deadline_ms = DEADLINE_MS,
                          std::vector<std::string>* passed = nullptr) {
    std::string line;
    for (const int64_t until = real_ms() + deadline_ms; real_ms() < until;) {
      if (!peer_.receive(line, 200)) continue;
      if (starts(line, head)) return true;
      if (passed) passed->push_back(line);
    }
    return false;
  }

  // Every line sent so far has been handled: the client answers a level position ("L")
  // when it comes to it, after the lines before it. A case's thousands of lines take the
  // sanitized client a while, a line a pass. What the client said meanwhile goes to `said`.
  bool handled_so_far(std::vector<std::string>* said = nullptr) {
    const std::string mark = "handled " + std::to_string(++marks_);
    peer_.send("L " + mark);
    return next_line_starting("^ f " + mark, 4 * DEADLINE_MS, said);
  }

  // A message from the peer changes what the window shows.
  bool redraws() {
    const std::vector<uint32_t> before = xvfb_.read_root(0, 0, 800, 600);
    peer_.send("M the window redraws " + std::to_string(++messages_));
    for (const int64_t until = real_ms() + DEADLINE_MS; real_ms() < until && alive(); platform::sleep_ms(50))
      if (xvfb_.read_root(0, 0, 800, 600) != before) return true;
    return false;
  }

  // Escape leaves any view the case opened; Space then asks the server to pick up ("^ k").
  // The key is pressed again while the client's gate for it may still be closed.
  bool answers_keys() {
    if (!xvfb_.xdotool({"key", "Escape"})) return false;
    std::string line;
    for (const int64_t until = real_ms() + DEADLINE_MS; real_ms() < until && alive();) {
      if (!xvfb_.xdotool({"key", "space"})) return false;
      for (const int64_t next = real_ms() + 1500; real_ms() < next;)
        if (peer_.receive(line, 100) && starts(line, "^ k")) return true;
    }
    return false;
  }

  long resident_kb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (starts(line, "VmRSS:")) return std::atol(line.c_str() + 6);
    return -1;
  }

  // Each log and its moved-aside part within the budget.
  void expect_logs_within_budget(const std::string& label) {
    for (const char* name : {"cl_log.txt", "msglog.txt"})
      for (const std::string& file : {folder_.path(name), folder_.path(old_log_name(name))}) {
        std::error_code missing;
        const uintmax_t size = fs::file_size(file, missing);
        if (!missing) EXPECT_LE(size, LOG_BUDGET_BYTES + LOG_SLACK) << label << ": " << file;
      }
  }

  int messages_ = 0, marks_ = 0;
};

struct HostileCase {
  const char* label;
  std::function<void(ScriptedPeer&)> send;
};

// One record of a view line: id, item, x, y, the packed state.
std::string view_record(int id, int x, int y) {
  return encode_b222(id) + " " + Item::compact_str(Item(0x100)) + " " + encode_b222(x) + " " + encode_b222(y) + " " +
         encode_b222(0);
}

const HostileCase HOSTILE_CASES[] = {
    {"a party member far off, with the map view and the party as the target type",
     [](ScriptedPeer& peer) {
       peer.send("p 1 1 ff 100 8 8 1 0 100 0 5");
       send_batched(peer, {"p 1 1 ff 100 2000000000 -2000000000 1 0 100 0 5", "G1\x1e" + view_record(1, 2000000000, 8),
                           "o " + encode_b222(1) + " " + encode_b222(-2000000000) + " " + encode_b222(8) + " " +
                               encode_b222(1) + " " + Item::compact_str(Item(0x100)) + " " + encode_b222(0) + " " +
                               encode_b222(100) + " " + encode_b222(0) + " 0",
                           "z 1 0"});
     }},
    {"a list of 140,000 entries and a flood of recipes",
     [](ScriptedPeer& peer) {
       std::string list;
       for (int i = 0; i < 140000; ++i) list += "u:1 1 1";
       send_batched(peer, {list});
       send_batched(peer, std::vector<std::string>(7000, "c 1 1 1 0 1000@" + std::string(900, 'r')), 1000);
     }},
    {"names of 900 KB",
     [](ScriptedPeer& peer) {
       for (int i = 0; i < 300; ++i)
         send_batched(peer, {"i\t" + std::to_string(5 + i) + "\tn\t" + std::string(900000, 'N') + "\t0\t0"});
     }},
    // Each refused transfer logs the start of the file's name (half a kilobyte) and the failure.
    {"lines that fill the log and the chat log",
     [](ScriptedPeer& peer) {
       const std::string name(1000, 'f');
       for (int i = 0; i < 2000; ++i) {
         peer.send("Y 99");
         peer.send("FILE " + name + " 0 1");
         peer.send(END_OF_FILE_MARK);
       }
       send_batched(peer, std::vector<std::string>(2200, "Mc" + std::string(1000, 'c')), 900);
     }},
};

TEST_F(HostileClient, StaysResponsiveBoundedAndSound) {
  ASSERT_TRUE(xvfb_.running());
  log_in();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(redraws()) << "the first frames";
  for (const HostileCase& c : HOSTILE_CASES) {
    c.send(peer_);
    EXPECT_TRUE(handled_so_far()) << c.label;
    EXPECT_TRUE(redraws()) << c.label;
    EXPECT_TRUE(answers_keys()) << c.label;
    ASSERT_TRUE(alive()) << c.label << "\n" << sanitizer_reports();
    const long kb = resident_kb();
    EXPECT_GT(kb, 0) << c.label;
    EXPECT_LT(kb, MAX_RESIDENT_KB) << c.label;
    expect_logs_within_budget(c.label);
  }
  EXPECT_TRUE(fs::exists(folder_.path(old_log_name("cl_log.txt")))) << "the log passed its budget once";
  EXPECT_TRUE(fs::exists(folder_.path(old_log_name("msglog.txt")))) << "the chat log too";
  EXPECT_TRUE(ends_on_sigterm()) << "in play";
  EXPECT_EQ("", sanitizer_reports());
}

// An 'o' record of a being that left the view, and one of a being moving to (x, y) on level 1.
std::string departure(int id) { return "o " + encode_b222(id) + " " + encode_b222(-1); }
std::string being_move(int id, int x, int y) {
  std::string move = "o";
  for (const std::string& field : {encode_b222(id), encode_b222(x), encode_b222(y), encode_b222(1),
                                   Item::compact_str(Item(0x100)), encode_b222(0), encode_b222(100), encode_b222(0)})
    move.append(" ").append(field);
  return move + " 0";
}

// One 'o' line of `records`: the first `moves` move beings of ids from `first_id` on, the
// rest are departures cycling through `cycle` ids from `first_id` on (only the first of each
// is a being in view).
std::string being_line(int records, int moves, int first_id, int cycle) {
  std::string line;
  for (int i = 0; i < records; ++i) {
    if (i) line += '\x1e';
    line += i < moves ? being_move(first_id + i, 20 + i % 50, 20 + i / 50) : departure(first_id + i % cycle);
  }
  return line;
}

// A full view of `objects` from `first_id` on, closed by the player's place.
std::string full_view(int objects, int first_id) {
  std::string view = "F" + std::to_string(objects);
  for (int i = 0; i < objects; ++i) view += "\x1e" + view_record(first_id + i, 20 + i % 50, 20 + i / 50);
  return view + "\x1eR" + encode_b222(7) + " " + encode_b222(7) + " " + encode_b222(1);
}

TEST_F(HostileClient, ALinesRecordsCostTheirNumberNotTheGridsCells) {
  ASSERT_TRUE(xvfb_.running());
  log_in();
  if (HasFatalFailure()) return;
  // 2,000 objects in view; then one line of 100,000 records, a few kilobytes on the wire:
  // a thousand of the objects move, then departures go through all of them again and again.
  constexpr int IN_VIEW = 2000, RECORDS = 100000, FIRST_ID = 1000;
  const std::string beings = being_line(RECORDS, IN_VIEW / 2, FIRST_ID, IN_VIEW);
  ASSERT_LT(beings.size(), INFLATE_LIMIT);
  send_batched(peer_, {full_view(IN_VIEW, FIRST_ID)});
  send_batched(peer_, {beings});
  EXPECT_TRUE(handled_so_far());
  EXPECT_TRUE(redraws());
  EXPECT_TRUE(answers_keys());
  ASSERT_TRUE(ends_on_sigterm());
  const CountedWork work = counted_work();
  // The login's view, this view and the line: a rebuild of the picture each.
  EXPECT_GE(work.grid_rebuilds, 2);
  EXPECT_LE(work.grid_rebuilds, 10) << "the grid rebuilt per record";
  EXPECT_LE(work.list_visits, 2 * (IN_VIEW + RECORDS)) << "the objects in view walked per record";
  EXPECT_EQ("", sanitizer_reports());
}

// Lines of 100,000 records each, more of them for as long as the client runs: a stop must
// not wait for them.
TEST_F(HostileClient, AStopEndsItAmidLongLines) {
  ASSERT_TRUE(xvfb_.running());
  const std::string departures = batch_of({being_line(100000, 0, 1000, 2000)});
  for (const Stop stop : {Stop::SIGTERM_SENT, Stop::CLOSE_BUTTON}) {
    const std::string label = stop == Stop::SIGTERM_SENT ? "SIGTERM" : "the close button";
    log_in();
    if (HasFatalFailure()) return;
    peer_.send("L before the lines");
    for (int i = 0; i < 10; ++i) peer_.send(departures);
    ASSERT_TRUE(next_line_starting("^ f before the lines")) << label;
    int more = 0;
    EXPECT_TRUE(ends_on(stop, [&] {
      if (more++ < 200) peer_.send(departures);
    })) << label;
    peer_.close();
  }
  EXPECT_EQ("", sanitizer_reports());
}

// An inventory sync the server never ends: it answers every request for a piece with one
// more entry. The close button ends the exchange, and the program, at once.
TEST_F(HostileClient, TheCloseButtonEndsASyncWithoutEnd) {
  ASSERT_TRUE(xvfb_.running());
  log_in();
  if (HasFatalFailure()) return;
  peer_.send("h 0");
  int asked = 0, asked_after_the_press = 0;
  bool pressed = false;
  std::string line;
  for (const int64_t until = real_ms() + DEADLINE_MS; alive() && real_ms() < until;) {
    if (!peer_.receive(line, 100) || line != "*") continue;
    ++asked;
    if (pressed) ++asked_after_the_press;
    peer_.send(deflate(sprintf_to_string("%x@1:", 0x100 + asked % 3000)));
    if (asked == 20) {
      ASSERT_TRUE(xvfb_.press_close_buttons());
      pressed = true;
    }
  }
  ASSERT_TRUE(pressed) << "the sync did not come to its twentieth piece";
  EXPECT_FALSE(alive()) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(exit_status_) && WEXITSTATUS(exit_status_) == 0);
  // The pieces asked for while the press was on its way may still come; a sync that went
  // on after it would ask for 20,000 (what a sync takes, an entry a piece).
  EXPECT_LE(asked_after_the_press, 1000) << "the sync went on after the press";
  EXPECT_EQ("", sanitizer_reports());
}

// A level of w x h cells with tiles in a pattern of its seed, as the server's file holds it.
std::string level_file(int w, int h, int seed) {
  CMap level;
  level.set_size(w, h, false);
  level.level = seed;
  level.name = "Level " + std::to_string(seed);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) level.set_tile(x, y, (x * 7 + y * 13 + seed) % 3 == 0 ? 35 : 46);
  return level.level_file_bytes();
}

// Files a user put in the cache folder under names like the cache's, each older than any
// file of the cache: a note of another name, notes that borrow the cache's names, and a link
// of a level file's name to a level of his own outside the folder.
const char* const USER_FILES[] = {"notes.mm", "lvl-notes.map", "lvl777.map", "notes.001.mm"};
constexpr const char* USER_LINK = "lvl555.map";

void put_user_files(const std::string& folder) {
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const char* name : USER_FILES) {
    spit(folder + "/" + name, std::string("my own notes: ") + name + "\n");
    fs::last_write_time(folder + "/" + name, long_ago);
  }
  spit(folder + "/../my-level.map", level_file(10, 10, 5));
  fs::create_symlink("../my-level.map", folder + "/" + USER_LINK);
  fs::last_write_time(folder + "/../my-level.map", long_ago);
}

void expect_user_files_kept(const std::string& folder) {
  for (const char* name : USER_FILES)
    EXPECT_EQ(std::string("my own notes: ") + name + "\n", slurp(folder + "/" + name)) << name << ": a user's file";
  EXPECT_TRUE(fs::is_symlink(folder + "/" + USER_LINK)) << "a user's link";
  EXPECT_EQ(level_file(10, 10, 5), slurp(folder + "/../my-level.map"));
}

// A user's file of 200 MB under a level file's name, which does not read as a level.
constexpr const char* USER_BIG_FILE = "lvl999.map";
constexpr uintmax_t USER_BIG_FILE_BYTES = 200ull * 1024 * 1024;

bool is_user_file(const std::string& name) {
  return name == USER_LINK || name == USER_BIG_FILE ||
         std::find(std::begin(USER_FILES), std::end(USER_FILES), name) != std::end(USER_FILES);
}

// The cache's files: levels and explored areas, with their bytes (the user's are not).
struct CacheContents {
  std::vector<std::string> names;
  uintmax_t bytes = 0;
};
CacheContents cache_contents(const std::string& folder) {
  CacheContents c;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if ((name.ends_with(".map") || name.ends_with(".mm")) && !is_user_file(name)) {
      c.names.push_back(name);
      c.bytes += e.file_size();
    }
  }
  return c;
}

// The cache holds its bound by removing its oldest files; a user's files in its folder stay,
// however old, whatever their names, and take none of the bound, however large.
TEST_F(HostileClient, TheLevelCacheHoldsItsBound) {
  ASSERT_TRUE(xvfb_.running());
  constexpr size_t MAX_FILES = 20;
  constexpr uintmax_t MAX_BYTES = 40000;
  set_client_setting(folder_.dir(), "map_cache_files", std::to_string(MAX_FILES));
  set_client_setting(folder_.dir(), "map_cache_bytes", std::to_string(MAX_BYTES));
  fs::create_directories(folder_.path("cmaps"));
  put_user_files(folder_.path("cmaps"));
  const std::string big = folder_.path("cmaps/") + USER_BIG_FILE;
  spit(big, "");
  fs::resize_file(big, USER_BIG_FILE_BYTES);  // sparse: no disk taken
  fs::last_write_time(big, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  log_in();
  if (HasFatalFailure()) return;
  // Forty new levels of 4,900 cells, each entered at once and left for the next; between
  // them the server names the player anew.
  constexpr int FIRST = 100, LEVELS = 40;
  for (int n = FIRST; n < FIRST + LEVELS; ++n) {
    const std::string bytes = level_file(70, 70, n);
    peer_.send(sprintf_to_string("K 1 %d %d 5 5 0 0", n, n));
    send_file_ahead(peer_, sprintf_to_string("cmaps/lvl%03d.map", n), bytes);
    peer_.send("i\t0\tn\tRenamed" + std::to_string(n) + "\t0\t0");
  }
  ASSERT_TRUE(handled_so_far());
  const CacheContents cache = cache_contents(folder_.path("cmaps"));
  EXPECT_LE(cache.names.size(), MAX_FILES);
  EXPECT_LE(cache.bytes, MAX_BYTES);
  for (int n : {FIRST + LEVELS - 1, FIRST + LEVELS - 2})
    EXPECT_TRUE(fs::exists(folder_.path(sprintf_to_string("cmaps/lvl%03d.map", n)))) << n << ": the newest stay";
  EXPECT_FALSE(fs::exists(folder_.path(sprintf_to_string("cmaps/lvl%03d.map", FIRST)))) << "the oldest went first";
  for (const std::string& name : cache.names)
    if (name.ends_with(".mm")) EXPECT_TRUE(name.starts_with("Anna.")) << name << ": kept for the character logged in";
  expect_user_files_kept(folder_.path("cmaps"));
  EXPECT_EQ(USER_BIG_FILE_BYTES, fs::file_size(big));
  // What the log says of the last trim is true.
  const std::string log = slurp(folder_.path("cl_log.txt"));
  const size_t trim = log.rfind("the level cache ");
  ASSERT_NE(std::string::npos, trim);
  EXPECT_EQ(0u, log.compare(trim, 36, "the level cache holds its bound of 2")) << log.substr(trim, 200);

  // A level of 10 x 10 cells in a file of a megabyte: no such level needs it.
  std::string padded = level_file(10, 10, 7);
  padded += std::string(1 << 20, ' ') + "\n";
  peer_.send("K 1 150 150 5 5 0 0");
  send_file_ahead(peer_, "cmaps/lvl150.map", padded);
  EXPECT_TRUE(next_line_starting("q")) << "the level that cannot be had ends the game";
  EXPECT_FALSE(fs::exists(folder_.path("cmaps/lvl150.map")));
  EXPECT_TRUE(wait_for_log("file transfer of [cmaps/lvl150.map] refused"));
  EXPECT_TRUE(ends_on_sigterm());
  EXPECT_EQ("", sanitizer_reports());
}

// The bundled world's tile table, against which a level file's reader checks each code.
void load_tile_table() {
  const fs::path here = fs::current_path();
  fs::current_path(DREL_RUN_DIR);
  tiledata.load();
  fs::current_path(here);
}

// The times a file of a folder is written in full (closed after writing, or renamed into
// place), seen from outside the program that writes it.
class FileWrites {
 public:
  FileWrites(const std::string& folder, std::string name)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
    if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FileWrites() {
    if (fd_ >= 0) close(fd_);
  }
  FileWrites(const FileWrites&) = delete;
  FileWrites& operator=(const FileWrites&) = delete;
  bool watching() const { return fd_ >= 0; }
  // The writes so far; -1 once the system dropped events.
  int count() {
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; fd_ >= 0 && (n = read(fd_, buf, sizeof buf)) > 0;)
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->mask & IN_Q_OVERFLOW) overflowed_ = true;
        if (e->len > 0 && name_ == e->name) ++writes_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    return overflowed_ ? -1 : writes_;
  }

 private:
  int fd_;
  std::string name_;
  int writes_ = 0;
  bool overflowed_ = false;
};

// The level of a cached level file.
CMap cached_level(const std::string& path) {
  CMap level;
  level.level = 1;
  level.read_level_bytes(slurp(path));
  return level;
}

TEST_F(HostileClient, TileLinesWriteTheCachedLevelOncePerStretch) {
  ASSERT_TRUE(xvfb_.running());
  load_tile_table();
  ASSERT_TRUE(tiledata.is_valid_map_tile(TILE_BLANK) && tiledata.is_valid_map_tile(TILE_FOREST));
  log_in();
  if (HasFatalFailure()) return;
  const std::string cached = folder_.path("cmaps/lvl001.map");
  const CMap before = cached_level(cached);
  FileWrites writes(folder_.path("cmaps"), "lvl001.map");
  ASSERT_TRUE(writes.watching());
  ASSERT_GT(before.width, 10);
  ASSERT_GT(before.height, 10);
  // A thousand tile lines in two batches, each setting a cell of the level to what it was not.
  constexpr int LINES = 1000;
  std::vector<std::string> lines;
  std::vector<std::array<int, 3>> cells;
  for (int i = 0; i < LINES; ++i) {
    const int x = i % before.width, y = i / before.width % before.height;
    const int tile = before.tile_grid[x][y] == TILE_FOREST ? TILE_BLANK : TILE_FOREST;
    lines.push_back(sprintf_to_string("N t %d %d 1 %d", x, y, tile));
    cells.push_back({x, y, tile});
  }
  send_batched(peer_, lines, LINES / 2);
  ASSERT_TRUE(handled_so_far());
  // The copy follows within its stretch; the last line's cell tells.
  const auto [last_x, last_y, last_tile] = cells.back();
  bool written = false;
  for (const int64_t until = real_ms() + DEADLINE_MS; !written && real_ms() < until; platform::sleep_ms(100))
    written = cached_level(cached).get_tile(last_x, last_y) == last_tile;
  ASSERT_TRUE(written) << "the cached level never followed the lines";
  ASSERT_TRUE(ends_on_sigterm());
  const CMap after = cached_level(cached);
  for (const auto& [x, y, tile] : cells) ASSERT_EQ(tile, after.get_tile(x, y)) << x << "," << y;
  // Each pass takes a line; the copy is written every two seconds of them, and at the end.
  const int level_writes = writes.count();
  EXPECT_GE(level_writes, 1);
  EXPECT_LE(level_writes, LINES / 20) << "a write per line";
  EXPECT_EQ(level_writes, counted_work().level_writes) << "the client's own count";
  EXPECT_EQ("", sanitizer_reports());
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Level lines amid tile lines: one naming the level in play (as a step within it does), its
// checksum that of the level with the changes so far, and now and then one naming a level
// the client has no file of. Neither writes the level in play nor what the player explored
// of it (each used to, with a flush to the disk, for every such line); the level in play is
// entered from its own changes, the other asked for. Both files follow at their pace.
TEST_F(HostileClient, LevelLinesAmidTileLinesWriteNothingBeforeItsTime) {
  ASSERT_TRUE(xvfb_.running());
  load_tile_table();
  log_in();
  if (HasFatalFailure()) return;
  const std::string cached = folder_.path("cmaps/lvl001.map");
  CMap level = cached_level(cached);
  ASSERT_GT(level.width, 10);
  FileWrites level_writes(folder_.path("cmaps"), "lvl001.map"), area_writes(folder_.path("cmaps"), "Anna.001.mm");
  ASSERT_TRUE(level_writes.watching() && area_writes.watching());
  constexpr int PAIRS = 300, ASKED_EVERY = 10;
  std::vector<std::string> lines;
  for (int i = 0; i < PAIRS; ++i) {
    const int x = i % level.width, y = i / level.width % level.height;
    const int tile = level.tile_grid[x][y] == TILE_FOREST ? TILE_BLANK : TILE_FOREST;
    level.set_tile(x, y, tile);
    lines.push_back(sprintf_to_string("N t %d %d 1 %d", x, y, tile));
    if (i % ASKED_EVERY == ASKED_EVERY - 1) {
      lines.push_back("K 0 77 77 5 5 0 0");
      continue;
    }
    const std::string bytes = level.level_file_bytes();
    lines.push_back(sprintf_to_string("K 0 1 1 7 7 %x 0", crc32_bzip2(bytes.data(), bytes.size())));
  }
  send_batched(peer_, lines, 100);
  std::vector<std::string> said;
  ASSERT_TRUE(handled_so_far(&said));
  EXPECT_EQ(0, count_of(said, "L 1")) << "the level in play is entered from its changes";
  EXPECT_EQ(PAIRS / ASKED_EVERY, count_of(said, "L 77"));
  // The main loop's timer writes the level every two seconds of changes.
  EXPECT_LE(level_writes.count(), PAIRS / 20) << "a write per level line";
  EXPECT_EQ(0, area_writes.count()) << "the explored area written for a level line";
  ASSERT_TRUE(ends_on_sigterm());
  EXPECT_EQ(level.level_file_bytes(), slurp(cached)) << "every change written as play ends";
  EXPECT_GE(level_writes.count(), 1);
  EXPECT_EQ(1, area_writes.count()) << "what the player explored, once as play ends";
  EXPECT_EQ("", sanitizer_reports());
}

// The grid of an explored-area file: the cells the player has seen, non-zero.
size_t explored_cells(const std::string& path) {
  const std::string bytes = slurp(path);
  if (!bytes.starts_with("ZZZ:::")) return 0;
  const std::string cells = inflate(bytes.substr(6));
  return static_cast<size_t>(std::count_if(cells.begin(), cells.end(), [](char c) { return c != 0; }));
}

// A server that takes the player from one cached level to the other and back, a change on
// each before he leaves it, 300 times: no change of level writes a file (each used to write
// the level left and what was explored of it, with a flush to the disk, whole levels of up
// to 4 MB); each level is entered from what waits of it in memory, and the files follow at
// the main loop's pace and as play ends. Then 2,000 level lines naming the level in play,
// the server's copy being the one in play, read no level.
TEST_F(HostileClient, TwoLevelsTakenInTurnAreWrittenAtThePace) {
  ASSERT_TRUE(xvfb_.running());
  load_tile_table();
  fs::create_directories(folder_.path("cmaps"));
  const std::string second_bytes = level_file(40, 40, 2);
  spit(folder_.path("cmaps/lvl002.map"), second_bytes);
  log_in();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(redraws()) << "the town drawn, its cells seen";
  CMap levels[2] = {cached_level(folder_.path("cmaps/lvl001.map")), cached_level(folder_.path("cmaps/lvl002.map"))};
  ASSERT_GT(levels[0].width, 10);
  FileWrites writes[2] = {{folder_.path("cmaps"), "lvl001.map"}, {folder_.path("cmaps"), "lvl002.map"}};
  FileWrites area_writes[2] = {{folder_.path("cmaps"), "Anna.001.mm"}, {folder_.path("cmaps"), "Anna.002.mm"}};
  for (FileWrites* w : {&writes[0], &writes[1], &area_writes[0], &area_writes[1]}) ASSERT_TRUE(w->watching());
  constexpr int CHANGES = 300;
  std::vector<std::string> lines;
  for (int i = 0; i < CHANGES; ++i) {
    CMap& here = levels[i % 2];
    CMap& there = levels[1 - i % 2];
    const int x = i / 2 % 10, y = i / 20 % 10;
    const int tile = here.tile_grid[x][y] == TILE_FOREST ? TILE_BLANK : TILE_FOREST;
    here.set_tile(x, y, tile);
    lines.push_back(sprintf_to_string("N t %d %d %d %d", x, y, 1 + i % 2, tile));
    const std::string bytes = there.level_file_bytes();
    const int other = 2 - i % 2;
    lines.push_back(sprintf_to_string("K 0 %d %d 7 7 %x 0", other, other, crc32_bzip2(bytes.data(), bytes.size())));
  }
  send_batched(peer_, lines, 100);
  std::vector<std::string> said;
  ASSERT_TRUE(handled_so_far(&said));
  EXPECT_EQ(0, count_of(said, "L 1") + count_of(said, "L 2")) << "each level entered from its changes";
  // Every two seconds of them at most a write of each.
  for (int i = 0; i < 2; ++i) {
    EXPECT_LE(writes[i].count(), CHANGES / 20) << "level " << i + 1 << ": a write per change of level";
    EXPECT_LE(area_writes[i].count(), CHANGES / 20) << "level " << i + 1 << "'s explored area";
  }

  // The town is in play again.
  const std::string town_bytes = levels[0].level_file_bytes();
  const std::string in_play = sprintf_to_string("K 0 1 1 7 7 %x 0", crc32_bzip2(town_bytes.data(), town_bytes.size()));
  send_batched(peer_, std::vector<std::string>(2000, in_play), 500);
  said.clear();
  ASSERT_TRUE(handled_so_far(&said));
  EXPECT_EQ(0, count_of(said, "L 1"));
  ASSERT_TRUE(ends_on_sigterm());
  EXPECT_EQ(town_bytes, slurp(folder_.path("cmaps/lvl001.map"))) << "every change written";
  EXPECT_EQ(levels[1].level_file_bytes(), slurp(folder_.path("cmaps/lvl002.map"))) << "every change written";
  for (int i = 0; i < 2; ++i) EXPECT_GE(writes[i].count(), 1) << "level " << i + 1;
  EXPECT_GT(explored_cells(folder_.path("cmaps/Anna.001.mm")), 0u) << "what was explored of the town, left 150 times";
  const CountedWork work = counted_work();
  EXPECT_EQ(writes[0].count() + writes[1].count(), work.level_writes) << "the client's own count";
  // A reading per entry of the level left; the lines of the level in play read nothing.
  EXPECT_GE(work.level_readings, CHANGES);
  EXPECT_LE(work.level_readings, CHANGES + 10) << "a reading per level line of the level in play";
  EXPECT_EQ("", sanitizer_reports());
}

// The player steps through the town's south gate (a key, as a player walks): the server
// takes him off the town, and the Riverlands come as a transfer. What he explored of the
// town is on disk at the pace, while he plays on, and what he explored of the Riverlands
// once play ends, however it ends (here as the program must end: the data files reloaded
// with dat/common.cfg gone): the next login finds both.
TEST_F(HostileClient, ATownLeftThroughItsGateStaysExplored) {
  ASSERT_TRUE(xvfb_.running());
  const std::string land = slurp(folder_.path("smaps/lvl000.map"));
  ASSERT_FALSE(land.empty());
  log_in(PlayerStateLines(), 21, 28);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(redraws()) << "the town drawn, its cells seen";
  bool stepped = false;
  for (int i = 0; i < 5 && !stepped; ++i) {
    ASSERT_TRUE(xvfb_.xdotool({"key", "Down"}));
    stepped = next_line_starting("m 21 29 1 21 28", 2000);
  }
  ASSERT_TRUE(stepped) << "no step onto the gate";
  peer_.send("K 1 0 0 21 1 0 0");
  send_file_ahead(peer_, "cmaps/lvl000.map", land);
  ASSERT_TRUE(handled_so_far());
  const std::string town_area = folder_.path("cmaps/Anna.001.mm");
  for (const int64_t until = real_ms() + DEADLINE_MS; !fs::exists(town_area) && real_ms() < until;)
    platform::sleep_ms(50);
  EXPECT_TRUE(alive()) << "in play";
  EXPECT_GT(explored_cells(town_area), 0u) << "the town's explored area, at the pace";
  ASSERT_TRUE(redraws()) << "the Riverlands drawn";
  fs::remove(folder_.path("dat/common.cfg"));
  peer_.send("Z");
  for (const int64_t until = real_ms() + DEADLINE_MS; alive() && real_ms() < until;) platform::sleep_ms(20);
  ASSERT_FALSE(alive()) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(exit_status_) && WEXITSTATUS(exit_status_) == 1);
  EXPECT_GT(explored_cells(town_area), 0u);
  EXPECT_GT(explored_cells(folder_.path("cmaps/Anna.000.mm")), 0u) << "the level in play's, as play ends";
  EXPECT_EQ("", sanitizer_reports());
}

// Numbers past anything their fields mean, in the lines of the player's state and of the
// beings around him, drawn in the next frames (and first the figures of an honest fight):
// the sanitized client stops at any arithmetic they overflow. The player stands in the open at midnight under a full moon,
// where his sight sets the light's reach, beside a being in view.
TEST_F(HostileClient, NumbersPastTheirFieldsDrawWithinTheirRange) {
  ASSERT_TRUE(xvfb_.running());
  PlayerStateLines state;
  // A remort costs levels, counted for the level-up notice the side panel shows.
  state.init = "INIT 0 0 0 0 0 2147483647 0 0 Anna M 0 0";
  state.settings = "p 1 0 0 1.000000 1.000000 50 1 0 0 0 0";
  log_in(state);
  if (HasFatalFailure()) return;
  constexpr int BEING = 1000;
  peer_.send("t 0 4");
  peer_.send("F1\x1e" + view_record(BEING, 8, 8) + "\x1eR" + encode_b222(7) + " " + encode_b222(7) + " " + encode_b222(1));
  const std::string max = "2147483647", min = "-2147483648";
  const auto repeated = [](const std::string& word, int n) {
    std::string words;
    for (int i = 0; i < n; ++i) words += " " + word;
    return words;
  };
  const std::string no_perks = " " + std::string(18, 'n');
  const std::string calm_health = "@" + repeated("0", 13) + no_perks + " B" + repeated("0", 9);
  // 24 fields: x y level age pvp code hp mana rage energy hp_max mana_max ac thaco resistance
  // str dex intel hunger xp lvl remorts mount facing.
  const auto stats = [](const std::string& hp, const std::string& hp_max, const std::string& xp, const std::string& remorts) {
    return "H 7 7 1 20 0 200 " + hp + " 10 0 100 " + hp_max + " 10 2.0 1 0 12.0 14.0 10.0 1000 " + xp + " 1 " + remorts +
           " 0 5";
  };
  const std::string calm_stats = stats("30", "30", "0", "0");
  const auto being_health = [](int id, const std::string& health) {
    return "o " + encode_b222(id) + " " + encode_b222(8) + " " + encode_b222(8) + " " + encode_b222(1) + " " +
           Item::compact_str(Item(0x100)) + " " + encode_b222(0) + " " + health + " " + encode_b222(0) + " 0";
  };
  const auto attack = [&](const std::string& health) {
    return "A 1 5 " + std::to_string(BEING) + " 0 Orc 8 8 1 0 m 0 0 0 0 0 " + health + " 0 " + encode_b222(0);
  };
  struct Case {
    const char* label;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a sight bonus past any", {"@ 0 0 0 0 0 0 0 " + max}},
      {"every number of the status line at its top", {"@" + repeated(max, 13) + no_perks + " B" + repeated(max, 9)}},
      {"every number of the status line at its bottom", {"@" + repeated(min, 13) + no_perks + " B" + repeated(min, 9)}},
      {"hit points past any in the stats line", {stats(max, "30", "0", "0")}},
      {"hit points and their maximum at the bottom", {stats(min, min, "0", "0")}},
      {"experience at its top", {stats("30", "30", max, "0")}},
      {"remorts past any", {stats("30", "30", "0", max)}},
      {"hit points past any in a blow", {"D 0 0 0 x 0 0 " + max}},
      {"hit points at the bottom in a blow", {"D 0 0 0 x 0 0 " + min}},
      {"a being's health past any in an attack's answer", {attack(max)}},
      {"a being's health past any in its move", {being_health(BEING, encode_b222(2147483647))}},
      {"a ship's hull past any", {"@" + repeated("0", 13) + no_perks + " B" + repeated("0", 9) + " 43 1", "v 5 " + max}},
  };
  // An honest server's first attack line may be a spell's: timed from no line before it,
  // it takes no part in the sheet's damage per second, which the next line's figures make.
  for (int i = 0; i < 2; ++i)
    peer_.send("A 2 5 " + std::to_string(BEING) + " 0 Orc 8 8 1 1 m 0 0 0 0 0 50 0 " + encode_b222(0));
  EXPECT_TRUE(handled_so_far()) << "a spell's attack line first, then another";
  EXPECT_TRUE(redraws()) << "the sheet with its damage per second";
  ASSERT_TRUE(alive()) << sanitizer_reports();
  for (const Case& c : cases) {
    for (const std::string& line : c.lines) peer_.send(line);
    EXPECT_TRUE(handled_so_far()) << c.label;
    EXPECT_TRUE(redraws()) << c.label;
    ASSERT_TRUE(alive()) << c.label << "\n" << sanitizer_reports();
    // Back to a living player at the being's side for the next case.
    for (const std::string& line : {calm_health, calm_stats, being_health(BEING, encode_b222(50))}) peer_.send(line);
  }
  EXPECT_TRUE(ends_on_sigterm());
  EXPECT_EQ("", sanitizer_reports());
}

// A listening socket whose queue of connections is full: a connect to it waits (the
// system drops its requests) until it is given up.
class FullListener {
 public:
  FullListener() {
    listener_ = platform::open_tcp_socket();
    if (listener_ < 0 || platform::bind_ipv4(listener_, "127.0.0.1", 0) != 0 || platform::listen_on(listener_, 0) != 0)
      return;
    port_ = platform::local_port(listener_);
    for (int i = 0; i < 4; ++i) {
      const int fd = platform::open_tcp_socket();
      platform::set_nonblocking(fd);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(static_cast<uint16_t>(port_));
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
      waiting_.push_back(fd);
    }
  }
  ~FullListener() {
    for (int fd : waiting_) platform::close_socket(fd);
    if (listener_ >= 0) platform::close_socket(listener_);
  }
  int port() const { return port_; }

 private:
  int listener_ = -1, port_ = 0;
  std::vector<int> waiting_;
};

// The connections to a port of this machine that are asked for and not yet answered.
int connects_under_way(int port) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  std::getline(in, line);  // the heading
  int n = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const size_t colon = remote.find(':');
    if (state == "02" && colon != std::string::npos && std::stoi(remote.substr(colon + 1), nullptr, 16) == port) ++n;
  }
  return n;
}

// The programs the client started that run now, by their name.
std::vector<pid_t> children_named(pid_t parent, const std::string& name) {
  std::vector<pid_t> found;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string pid = e.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = slurp("/proc/" + pid + "/stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && stat.substr(open + 1, close - open - 1) == name) found.push_back(std::stoi(pid));
  }
  return found;
}

struct StopCase {
  const char* label;
  std::vector<std::string> args;
  enum { WINDOW_SHOWN, CONNECTION_TAKEN, NOTHING_ACCEPTS, COULD_NOT_CONNECT, LOGIN_REFUSED, OUT_OF_DATE } state;
  Stop stop;
  int port = 0;  // where the client is sent
};

class StoppedClient : public ClientProgram {
 protected:
  int connects_before_ = 0;

  // The client comes to the case's state; false when it does not.
  bool comes_to(const StopCase& c) {
    std::string line;
    switch (c.state) {
      case StopCase::WINDOW_SHOWN: return window_shown();
      case StopCase::NOTHING_ACCEPTS:
        // The client's request is on its way, with the ones the queue could not take.
        for (const int64_t until = real_ms() + DEADLINE_MS; real_ms() < until; platform::sleep_ms(20))
          if (connects_under_way(c.port) > connects_before_) return true;
        return false;
      case StopCase::CONNECTION_TAKEN: return peer_.accept(DEADLINE_MS);
      case StopCase::COULD_NOT_CONNECT: return wait_for_log("could not connect to 127.0.0.1:1");
      case StopCase::LOGIN_REFUSED:
      case StopCase::OUT_OF_DATE:
        if (!peer_.accept(DEADLINE_MS)) return false;
        peer_.send_ack();
        while (peer_.receive(line, DEADLINE_MS) && !starts(line, "C ")) {
        }
        peer_.send(c.state == StopCase::OUT_OF_DATE ? "C1" : "C3");
        // The client hangs up and asks for a key.
        while (peer_.receive(line, DEADLINE_MS)) {
        }
        return peer_.closed();
    }
    return false;
  }
};

TEST_F(StoppedClient, AStopEndsItInEveryState) {
  ASSERT_TRUE(xvfb_.running());
  FullListener full;
  ASSERT_GT(full.port(), 0);
  using enum Stop;
  const StopCase cases[] = {
      {"in the intro", {}, StopCase::WINDOW_SHOWN, SIGTERM_SENT},
      {"in the intro", {}, StopCase::WINDOW_SHOWN, SIGINT_SENT},
      {"in the intro", {}, StopCase::WINDOW_SHOWN, CLOSE_BUTTON},
      // The peer takes the connection and never answers: the client waits for its first frame.
      {"while it logs in", {"-s"}, StopCase::CONNECTION_TAKEN, SIGTERM_SENT},
      {"while it logs in", {"-s"}, StopCase::CONNECTION_TAKEN, CLOSE_BUTTON},
      // The server's queue is full: the connect itself waits.
      {"while it connects", {"-s"}, StopCase::NOTHING_ACCEPTS, SIGTERM_SENT},
      {"while it connects", {"-s"}, StopCase::NOTHING_ACCEPTS, CLOSE_BUTTON},
      // The client waits for a key to try again.
      {"once it could not connect", {"-s"}, StopCase::COULD_NOT_CONNECT, SIGTERM_SENT},
      {"once it could not connect", {"-s"}, StopCase::COULD_NOT_CONNECT, CLOSE_BUTTON},
      // "Press any key ..." after the server refused the login.
      {"once its login was refused", {"-s"}, StopCase::LOGIN_REFUSED, SIGINT_SENT},
      {"once its login was refused", {"-s"}, StopCase::LOGIN_REFUSED, CLOSE_BUTTON},
      // The server answered that the client's files are out of date: it says so and asks
      // for a key, in its own window.
      {"once it was told it is out of date", {"-s"}, StopCase::OUT_OF_DATE, SIGTERM_SENT},
      {"once it was told it is out of date", {"-s"}, StopCase::OUT_OF_DATE, CLOSE_BUTTON},
  };
  for (StopCase c : cases) {
    const std::string label = std::string(c.label) + (c.stop == SIGTERM_SENT  ? ", SIGTERM"
                                                      : c.stop == SIGINT_SENT ? ", SIGINT"
                                                                              : ", the close button");
    c.port = c.state == StopCase::COULD_NOT_CONNECT ? 1
             : c.state == StopCase::NOTHING_ACCEPTS  ? full.port()
                                                     : peer_.port();
    set_client_setting(folder_.dir(), "port", std::to_string(c.port));
    connects_before_ = connects_under_way(c.port);
    start_client(c.args);
    ASSERT_TRUE(comes_to(c)) << label;
    EXPECT_TRUE(children_named(pid_, "xmessage").empty()) << label << ": a message box, which a stop cannot reach";
    EXPECT_TRUE(ends_on(c.stop)) << label;
    if (alive()) {
      kill(pid_, SIGKILL);
      while (alive()) platform::sleep_ms(20);
    }
    peer_.close();
  }
  EXPECT_EQ("", sanitizer_reports());
}

// A picture missing from pics/ is told in the system's message box, which waits for a
// click: the skin's inside the graphics start-up, while the stop signals are held back, and
// the tile sheets' after it. A stop closes the box and ends the client, and the box never
// outlives it.
TEST_F(StoppedClient, AStopClosesTheBoxOfAMissingPicture) {
  ASSERT_TRUE(xvfb_.running());
  const struct {
    const char* label;
    const char* missing;  // the start of the names of the files taken out of pics/
  } cases[] = {{"the skin, inside the graphics start-up", "bg_t2.png"}, {"the tile sheets, after it", "btiles"}};
  for (const auto& c : cases) {
    std::vector<fs::path> taken;
    for (const fs::directory_entry& e : fs::directory_iterator(folder_.path("pics")))
      if (e.path().filename().string().starts_with(c.missing)) taken.push_back(e.path());
    ASSERT_FALSE(taken.empty()) << c.label;
    for (const fs::path& p : taken) fs::rename(p, p.string() + ".away");
    start_client({});
    std::vector<pid_t> boxes;
    for (const int64_t until = real_ms() + DEADLINE_MS; boxes.empty() && alive() && real_ms() < until;
         platform::sleep_ms(50))
      boxes = children_named(pid_, "xmessage");
    ASSERT_EQ(1u, boxes.size()) << c.label << ": the box of the missing picture";
    kill(pid_, SIGTERM);
    for (const int64_t until = real_ms() + DEADLINE_MS; alive() && real_ms() < until;) platform::sleep_ms(20);
    EXPECT_FALSE(alive()) << c.label << ": the stop was not obeyed behind the box";
    EXPECT_FALSE(platform::process_exists(boxes[0])) << c.label << ": the box stayed behind";
    if (alive()) {
      kill(pid_, SIGKILL);
      while (alive()) platform::sleep_ms(20);
    }
    if (platform::process_exists(boxes[0])) kill(boxes[0], SIGKILL);
    for (const fs::path& p : taken) fs::rename(p.string() + ".away", p);
  }
  EXPECT_EQ("", sanitizer_reports());
}

// What the client has used of the processor (nanoseconds run, as the scheduler counts them):
// its main thread, and all its threads; and how often the main thread has gone to rest.
struct ProcessorUse {
  long long main_ns = 0, all_ns = 0, rests = -1;
};
ProcessorUse processor_use(pid_t pid) {
  ProcessorUse use;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task", main = tasks + "/" + std::to_string(pid);
  std::error_code gone;
  for (fs::directory_iterator it(tasks, gone), end; !gone && it != end; it.increment(gone))
    use.all_ns += std::atoll(slurp(it->path().string() + "/schedstat").c_str());
  use.main_ns = std::atoll(slurp(main + "/schedstat").c_str());
  std::istringstream status(slurp(main + "/status"));
  for (std::string line; std::getline(status, line);)
    if (starts(line, "voluntary_ctxt_switches:")) use.rests = std::atoll(line.c_str() + line.find(':') + 1);
  return use;
}

// A stretch of the client's life: what it used, and the time that passed meanwhile.
struct Stretch {
  ProcessorUse used;
  long long ns_passed;
  double percent(long long ns) const { return ns * 100.0 / static_cast<double>(ns_passed); }
};
Stretch measure_stretch(pid_t pid, int ms) {
  const ProcessorUse before = processor_use(pid);
  const int64_t from = real_ms();
  platform::sleep_ms(ms);
  const ProcessorUse after = processor_use(pid);
  return {{after.main_ns - before.main_ns, after.all_ns - before.all_ns, after.rests - before.rests},
          (real_ms() - from) * 1000000};
}

// The login's waits rest as play does, until a key, a line or a stop comes: the wait for the
// server's acknowledgement (a server that took the connection and never answers) and then
// "Press any key ...". The main thread, where they wait, rests some ten times a second (a
// rest of a millisecond, or of ten, would be a thousand times or a hundred) and takes under
// half of the client's budget of 5 % of a core: the graphics library's own threads, which
// run alike in every state, take about 2 % (in this sanitized build some 4 %).
TEST_F(StoppedClient, ThePromptsOfTheLoginRestUntilSomethingComes) {
  ASSERT_TRUE(xvfb_.running());
  start_client({"-s"});
  ASSERT_TRUE(peer_.accept(DEADLINE_MS));
  constexpr int STRETCH_MS = 3000;
  const Stretch acknowledgement = measure_stretch(pid_, STRETCH_MS);
  ASSERT_TRUE(alive());
  // The client gives the acknowledgement up after five seconds and hangs up.
  std::string line;
  while (peer_.receive(line, DEADLINE_MS)) {
  }
  ASSERT_TRUE(peer_.closed());
  const Stretch prompt = measure_stretch(pid_, STRETCH_MS);
  for (const auto& [label, stretch] : {std::pair{"the wait for the acknowledgement", acknowledgement},
                                       std::pair{"Press any key ...", prompt}}) {
    const std::string figures = sprintf_to_string(": the main thread %.2f %% of a core, the client %.2f %%, %lld rests", stretch.percent(stretch.used.main_ns),
                                                  stretch.percent(stretch.used.all_ns), stretch.used.rests);
    ASSERT_GT(stretch.used.all_ns, 0) << label;
    EXPECT_LE(stretch.used.main_ns * 40, stretch.ns_passed) << label << figures;
    EXPECT_LE(stretch.used.rests * 30000000, stretch.ns_passed) << label << figures;
  }
  EXPECT_TRUE(ends_on(Stop::SIGTERM_SENT));
  EXPECT_EQ("", sanitizer_reports());
}

}  // namespace
