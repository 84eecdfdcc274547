// The real client program against a server that means it harm: drel of the build, under an
// X server of the test's own, logs in with "-s" to a scripted peer that plays the server's
// part (the login, the data files, the inventory, the level) and then sends what no server
// should: a party member far off, a list of 140,000 entries, names of a megabyte, lines
// that fill the logs. After each case the client must still redraw its window (a message
// the peer sends shows) and answer a key (Space asks the server to pick up), keep its
// resident memory under 200 MB and its logs within their budget, and leave no sanitizer
// report; SIGTERM then ends it. The same signal ends it in every other state: in the
// intro, while it connects, and once it could not connect.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/log_budget.h"
#include "client/targeting.h"
#include "common/encoding.h"
#include "common/items/item.h"
#include "common/net/transfer.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "platform/process_spawn.h"
#include "tests/client/client_fixture.h"
#include "tests/client/dispatch_fixture.h"
#include "tests/client/scripted_peer.h"
#include "tests/display/xvfb.h"
#include "tests/server/server_harness.h"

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

  // SIGTERM, then the wait for the end; true for a clean exit.
  bool ends_on_sigterm() {
    if (!alive()) return false;
    kill(pid_, SIGTERM);
    for (const int64_t until = real_ms() + DEADLINE_MS; alive() && real_ms() < until;) platform::sleep_ms(20);
    return !alive() && WIFEXITED(exit_status_) && WEXITSTATUS(exit_status_) == 0;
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

  bool wait_for_log(const std::string& text) {
    for (const int64_t until = real_ms() + DEADLINE_MS; real_ms() < until; platform::sleep_ms(50))
      if (slurp(folder_.path("cl_log.txt")).find(text) != std::string::npos) return true;
    return false;
  }

  Xvfb xvfb_;
  ServerHarness folder_;  // the run folder's copy; no server is started in it
  ScriptedPeer peer_;
  std::string reports_ = folder_.path("sanitizer");
  pid_t pid_ = -1;
  int exit_status_ = 0;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};

class HostileClient : public ClientProgram {
 protected:
  // The server's part from the login to the first frame in the level.
  void log_in() {
    fs::create_directories(folder_.path("cmaps"));
    const std::string level = slurp(folder_.path("smaps/lvl001.map"));
    ASSERT_FALSE(level.empty());
    spit(folder_.path("cmaps/lvl001.map"), level);
    start_client({"-s"});
    ASSERT_TRUE(peer_.accept(DEADLINE_MS)) << "the client did not connect";
    peer_.send_ack();
    ASSERT_TRUE(next_line_starting("C ")) << "no login line";
    peer_.send("C0");
    send_player_state(peer_, PlayerStateLines());
    ASSERT_TRUE(next_line_starting("Y ")) << "no checksums";
    peer_.send("Z");
    ASSERT_TRUE(next_line_starting("i")) << "no request for the inventory";
    peer_.send("h 0");
    ASSERT_TRUE(next_line_starting("*"));
    peer_.send("EI");
    ASSERT_TRUE(next_line_starting("^ i")) << "the client did not ask to enter";
    peer_.send(sprintf_to_string("K 0 1 1 7 7 %x 0", crc32_bzip2(level.data(), level.size())));
    peer_.send("F0\x1eR" + encode_b222(7) + " " + encode_b222(7) + " " + encode_b222(1));
    ASSERT_TRUE(window_shown());
  }

  // The next line from the client that starts with `head` (keep-alives and other lines are
  // passed over).
  bool next_line_starting(const std::string& head, int deadline_ms = DEADLINE_MS) {
    std::string line;
    for (const int64_t until = real_ms() + deadline_ms; real_ms() < until;)
      if (peer_.receive(line, 200) && starts(line, head)) return true;
    return false;
  }

  // Every line sent so far has been handled: the client answers a level position ("L")
  // when it comes to it, after the lines before it. A case's thousands of lines take the
  // sanitized client a while, a line a pass.
  bool handled_so_far() {
    const std::string mark = "handled " + std::to_string(++marks_);
    peer_.send("L " + mark);
    return next_line_starting("^ f " + mark, 4 * DEADLINE_MS);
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

struct StopCase {
  const char* label;
  std::vector<std::string> args;
  bool nothing_listens;  // the client is sent to a port where no server is
  enum { WINDOW_SHOWN, CONNECTION_TAKEN, COULD_NOT_CONNECT } state;
};

using StoppedClient = ClientProgram;

TEST_F(StoppedClient, SigtermEndsItInEveryState) {
  ASSERT_TRUE(xvfb_.running());
  const StopCase cases[] = {
      {"in the intro", {}, false, StopCase::WINDOW_SHOWN},
      // The peer takes the connection and never answers: the client waits for its first frame.
      {"while it connects", {"-s"}, false, StopCase::CONNECTION_TAKEN},
      // The client waits for a key to try again.
      {"once it could not connect", {"-s"}, true, StopCase::COULD_NOT_CONNECT},
  };
  for (const StopCase& c : cases) {
    set_client_setting(folder_.dir(), "port", c.nothing_listens ? "1" : std::to_string(peer_.port()));
    start_client(c.args);
    bool there = false;
    switch (c.state) {
      case StopCase::WINDOW_SHOWN: there = window_shown(); break;
      case StopCase::CONNECTION_TAKEN: there = peer_.accept(DEADLINE_MS); break;
      case StopCase::COULD_NOT_CONNECT: there = wait_for_log("could not connect to 127.0.0.1:1"); break;
    }
    ASSERT_TRUE(there) << c.label;
    EXPECT_TRUE(ends_on_sigterm()) << c.label;
    peer_.close();
  }
  EXPECT_EQ("", sanitizer_reports());
}

}  // namespace
