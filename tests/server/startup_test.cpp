// The real server, started from a copy of the run folder: what it logs and how it ends
// when its start-up fails, a local run from the first connection to the last, and the
// stop signals.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/process_spawn.h"
#include "platform/sockets.h"
#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool is_empty_file(const std::string& path) { return platform::file_exists(path) && slurp(path).empty(); }

// Waits until the server has started and listens.
::testing::AssertionResult started(ServerHarness& server, const std::vector<std::string>& args = {}) {
  if (!server.start_listening(args)) return ::testing::AssertionFailure() << "no \"starting!\":\n" << server.log();
  return ::testing::AssertionSuccess();
}

// What ends a start-up early: a change to the copied world, the arguments and the lines
// the log must hold.
struct FailedStart {
  const char* name;
  std::function<void(ServerHarness&)> change;
  std::vector<std::string> args;
  std::vector<std::string> expected;
};

// Printed in place of the raw bytes of a case.
void PrintTo(const FailedStart& c, std::ostream* os) { *os << c.name; }

class StartupFailure : public ::testing::TestWithParam<FailedStart> {};

TEST_P(StartupFailure, LogsWhyAndExitsWithCodeOne) {
  const FailedStart& c = GetParam();
  ServerHarness server;
  int occupier = -1;
  if (c.change) c.change(server);
  if (std::string(c.name) == "PortTaken") {
    // Somebody else listens on the server's port.
    occupier = platform::open_tcp_socket();
    ASSERT_EQ(0, platform::bind_ipv4(occupier, "127.0.0.1", server.port()));
    ASSERT_EQ(0, platform::listen_on(occupier, 1));
  }
  ASSERT_TRUE(server.start(c.args));
  std::optional<int> code = server.wait_exit();
  platform::close_socket(occupier);
  ASSERT_TRUE(code.has_value()) << "still running:\n" << server.log();
  EXPECT_EQ(1, *code) << server.log();
  for (const std::string& line : c.expected) EXPECT_TRUE(contains(server.log(), line)) << line << "\n" << server.log();
  // A server that never had its port does not say it listens.
  EXPECT_FALSE(contains(server.log(), "listening on port"));
  EXPECT_FALSE(contains(server.log(), "starting!"));
  EXPECT_FALSE(contains(server.log(), "Exiting."));
}

INSTANTIATE_TEST_SUITE_P(
    Server, StartupFailure,
    ::testing::Values(
        FailedStart{"NoServerCfg", [](ServerHarness& s) { s.remove_file("server.cfg"); }, {},
                    {"configfile server.cfg not found!", "failed to load server cfg [server.cfg]!"}},
        // A first argument other than "local" (case counts) names the settings file.
        FailedStart{"CapitalLocalIsAFileName", nullptr, {"Local"},
                    {"argv1=[Local]", "server cfg set to Local", "configfile Local not found!",
                     "failed to load server cfg [Local]!"}},
        FailedStart{"NoCommonCfg", [](ServerHarness& s) { s.remove_file("dat/common.cfg"); }, {},
                    {"failed to load common.cfg!"}},
        FailedStart{"NoMonsterFile", [](ServerHarness& s) { s.remove_file("sdat/monsters.txt"); }, {},
                    {"Can't find the monster dat file!"}},
        FailedStart{"NoPort", [](ServerHarness& s) { s.remove_setting("port"); }, {},
                    {"port not found in config file - exiting!"}},
        FailedStart{"PortMinusOne", [](ServerHarness& s) { s.set_setting("port", "-1"); }, {},
                    {"port not found in config file - exiting!"}},
        FailedStart{"PortOutOfRange", [](ServerHarness& s) { s.set_setting("port", "70000"); }, {},
                    {"problem binding socket - exiting!"}},
        FailedStart{"PortTaken", nullptr, {}, {"is already in use: another server (or program) listens on it",
                                               "problem binding socket - exiting!"}}),
    [](const ::testing::TestParamInfo<FailedStart>& info) { return std::string(info.param.name); });

TEST(Server, SettingsFileNamedOnTheCommandLine) {
  ServerHarness server;
  std::string settings = slurp(server.path("server.cfg"));
  spit(server.path("other.cfg"), settings);
  server.remove_file("server.cfg");
  ASSERT_TRUE(started(server, {"other.cfg"}));
  EXPECT_TRUE(contains(server.log(), "server cfg set to other.cfg"));
  EXPECT_EQ(0, server.stop(SIGTERM));
}

// A local server: acknowledges connections, refuses a sixth, and stops by itself once its
// last player has gone, leaving an empty who-is-online file and "Exiting." last.
TEST(Server, LocalRunEndsWhenTheLastPlayerLeaves) {
  ServerHarness server;
  ASSERT_TRUE(started(server, {"local"}));
  for (const char* line : {"argv1=[local]", "server will exit on empty", "mysql init"})
    EXPECT_TRUE(contains(server.log(), line)) << line;

  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 0; i < 5; ++i) {
    clients.push_back(std::make_unique<TestClient>());
    ASSERT_TRUE(clients.back()->connect(server.port()));
    EXPECT_EQ(0, clients.back()->read_ack()) << "client " << i;
  }
  TestClient sixth;
  ASSERT_TRUE(sixth.connect(server.port()));
  EXPECT_EQ(1, sixth.read_ack()) << "a full server answers NAK";
  EXPECT_TRUE(server.running()) << "not empty yet";

  clients.clear();  // the players go
  ASSERT_EQ(0, server.wait_exit()) << server.log();
  std::vector<std::string> lines = server.log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(contains(server.log(), "server is empty: exiting"));
  EXPECT_EQ("Exiting.", lines.back());
  EXPECT_TRUE(is_empty_file(server.path("etc/whosonline.txt")));
}

// A local server nobody ever reaches (its client ended first) frees the port after a
// bounded wait; one whose player came and went stops as above.
TEST(Server, LocalRunEndsWhenNobodyComes) {
  ServerHarness server;
  ClockShiftControl clock(server);
  // The wait counts from the loop's start, a moment after "starting!": a timed job of every
  // game minute, in the log, tells that the loop runs before the clock is moved on.
  spit(server.path("sdat/cron.txt"), "E\t*\t*\t*\t*\t*\thour_bell\n");
  ASSERT_TRUE(started(server, {"local"}));
  ASSERT_TRUE(server.wait_for_log("running cron script ZYT TIME [hour_bell]")) << server.log();
  ASSERT_TRUE(clock.advance(60 * 1000));
  platform::sleep_ms(300);
  EXPECT_TRUE(server.running()) << "still within its wait";
  ASSERT_TRUE(clock.advance(61 * 1000));
  ASSERT_EQ(0, server.wait_exit(5000)) << server.log();
  EXPECT_TRUE(contains(server.log(), "nobody connected within 120 seconds: exiting"));
  EXPECT_EQ("Exiting.", server.log_lines().back());
}

// Every file under the folder, by its path there, with what it holds.
std::map<std::string, std::string> files_under(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), dir).string()] = slurp(entry.path());
  return files;
}

// The paths whose files differ between the two (added, removed or changed).
std::vector<std::string> changed_files(const std::map<std::string, std::string>& before,
                                       const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, bytes] : before)
    if (!after.contains(path) || after.at(path) != bytes) changed.push_back(path);
  for (const auto& [path, bytes] : after)
    if (!before.contains(path)) changed.push_back(path);
  return changed;
}

// A second server started in the folder a server holds (a client's local server while
// another runs, a second console) reads and writes nothing there: it ends at once, saying so
// in one line on its console, and the first plays on. A server killed outright leaves the
// folder to the next.
TEST(Server, ASecondServerInTheFolderTouchesNothingAndEnds) {
  ServerHarness server;
  ASSERT_TRUE(started(server));
  const pid_t first = server.pid();
  EXPECT_EQ(std::to_string(first) + "\n", slurp(server.path("drelsv.lock"))) << "the holder named, for people";
  // The first is held still: whatever changes in the folder meanwhile is the second's doing.
  ASSERT_EQ(0, kill(first, SIGSTOP));
  const std::map<std::string, std::string> before = files_under(server.dir());
  TempDir outside;
  platform::SpawnOptions options;
  options.output = outside.file("console.txt");
  options.signal_when_parent_ends = SIGKILL;
  const pid_t second = platform::spawn_detached(server.path("drelsv"), {"local"}, options);
  ASSERT_GT(second, 0);
  int code = -1;
  bool ended = platform::reap_child(second, false, &code);
  const int64_t until = platform::now_ms() + ServerHarness::DEFAULT_TIMEOUT_MS;
  while (!ended && platform::now_ms() < until) {
    platform::sleep_ms(10);
    ended = platform::reap_child(second, false, &code);
  }
  if (!ended) {
    kill(second, SIGKILL);
    platform::reap_child(second, true);
  }
  const std::vector<std::string> changed = changed_files(before, files_under(server.dir()));
  ASSERT_EQ(0, kill(first, SIGCONT));
  ASSERT_TRUE(ended) << "the second server still runs";
  EXPECT_EQ(1, code);
  EXPECT_EQ("another server (process " + std::to_string(first) + ") runs in " + server.dir() + ": exiting\n",
            slurp(options.output));
  EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
  TestClient client;
  ASSERT_TRUE(client.connect(server.port()));
  EXPECT_EQ(0, client.read_ack()) << "the first plays on";
  client.close();

  ASSERT_EQ(128 + SIGKILL, server.stop(SIGKILL));
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(started(server)) << "the folder held by the killed server";
  EXPECT_EQ(std::to_string(server.pid()) + "\n", slurp(server.path("drelsv.lock")));
}

// The levels where new and returning players appear stay loaded from the start: a first
// login must not load one inside a pass.
TEST(Server, KeepsTheStartAndResetLevelsLoaded) {
  ServerHarness server;
  server.set_setting("start_level", "2");
  server.set_setting("reset_level", "3");
  ASSERT_TRUE(started(server));
  const std::string log = server.log();
  EXPECT_TRUE(contains(log, "level 2 not unloaded")) << log;
  EXPECT_TRUE(contains(log, "level 3 not unloaded")) << log;
  EXPECT_FALSE(contains(log, "level 4 not unloaded")) << log;
}

// Ctrl-C, a closed terminal or a supervisor's TERM: the loop logs the stop, closes its port
// (whoever connects while it stops is refused, not left waiting for a login nobody reads),
// shuts down in order and exits normally.
class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, ShutsDownInOrder) {
  ServerHarness server;
  ASSERT_TRUE(started(server));
  TestClient client;
  ASSERT_TRUE(client.connect(server.port()));
  ASSERT_EQ(0, client.read_ack());
  const std::string closed =
      "port " + std::to_string(server.port()) + " closed: no new connection while the server stops";
  ASSERT_EQ(0, kill(server.pid(), GetParam()));
  ASSERT_TRUE(server.wait_for_log(closed)) << server.log();
  // Held still while it stops.
  ASSERT_EQ(0, kill(server.pid(), SIGSTOP));
  TestClient late;
  EXPECT_FALSE(late.connect(server.port())) << "a connection taken while the server stops";
  ASSERT_EQ(0, kill(server.pid(), SIGCONT));
  ASSERT_EQ(0, server.wait_exit()) << server.log();
  std::vector<std::string> lines = server.log_lines();
  ASSERT_GE(lines.size(), 4u);
  // The connected slot (not logged in) is removed in the shutdown, unannounced.
  EXPECT_EQ("Signal 999 trapped - exiting.", lines[lines.size() - 4]);
  EXPECT_EQ(closed, lines[lines.size() - 3]);
  EXPECT_EQ("UNKNOWN (id=0) quit/removed. 0 player(s) online.", lines[lines.size() - 2]);
  EXPECT_EQ("Exiting.", lines.back());
  EXPECT_TRUE(is_empty_file(server.path("etc/whosonline.txt")));
  // The connection was closed at the removal of its slot.
  std::string line;
  EXPECT_FALSE(client.receive(line, 2000));
  EXPECT_TRUE(client.closed());
}

INSTANTIATE_TEST_SUITE_P(Server, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
