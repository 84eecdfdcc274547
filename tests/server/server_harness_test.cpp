// The test's own servers go with the test program: a program killed in the middle (a
// timeout, Ctrl-C, SIGKILL) leaves no server running behind it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/sockets.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"

namespace {

constexpr int GONE_TIMEOUT_MS = 20000;

// What the child test program tells its parent about the server it started.
struct Started {
  pid_t server = -1;
  int port = 0;
  char dir[PATH_MAX] = {};
};

// Whether a process is gone: no such process, or only its exit left to collect.
bool process_gone(pid_t pid) {
  if (kill(pid, 0) != 0) return errno == ESRCH;
  const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  const size_t bracket = stat.rfind(')');
  return bracket != std::string::npos && bracket + 2 < stat.size() && (stat[bracket + 2] == 'Z' || stat[bracket + 2] == 'X');
}

bool accepts_connections(int port) {
  const int s = platform::connect_tcp("127.0.0.1", port);
  if (s >= 0) platform::close_socket(s);
  return s >= 0;
}

// A child of this test program starts a server through the harness, reports it and waits
// to be killed; it never returns into the test framework.
[[noreturn]] void start_server_and_wait(int report) {
  Started started;
  try {
    ServerHarness server;
    if (server.start_listening()) {
      started.server = server.pid();
      started.port = server.port();
      std::snprintf(started.dir, sizeof started.dir, "%s", server.dir().c_str());
    }
    [[maybe_unused]] const ssize_t n = write(report, &started, sizeof started);
    for (;;) pause();
  } catch (...) {
  }
  [[maybe_unused]] const ssize_t n = write(report, &started, sizeof started);
  _exit(1);
}

TEST(ServerHarnessLife, AServerEndsWhenTheTestProgramThatStartedItIsKilled) {
  int report[2];
  ASSERT_EQ(0, pipe(report));
  const pid_t test_program = fork();
  ASSERT_GE(test_program, 0);
  if (test_program == 0) {
    close(report[0]);
    start_server_and_wait(report[1]);
  }
  close(report[1]);
  Started started;
  const ssize_t n = read(report[0], &started, sizeof started);
  close(report[0]);
  ASSERT_EQ(static_cast<ssize_t>(sizeof started), n);
  ASSERT_GT(started.server, 0) << "the child's server did not start";
  ASSERT_TRUE(accepts_connections(started.port));

  // The harness's destructor never runs: only the kernel can end the server now.
  ASSERT_EQ(0, kill(test_program, SIGKILL));
  int status = 0;
  ASSERT_EQ(test_program, waitpid(test_program, &status, 0));
  const int64_t deadline = platform::now_ms() + GONE_TIMEOUT_MS;
  // Its main thread may be gone while its last threads still end (and hold its socket).
  const auto ended = [&] { return process_gone(started.server) && !accepts_connections(started.port); };
  while (!ended() && platform::now_ms() < deadline) platform::sleep_ms(20);
  EXPECT_TRUE(process_gone(started.server)) << "server " << started.server << " outlived the test program";
  EXPECT_FALSE(accepts_connections(started.port));
  if (!process_gone(started.server)) kill(started.server, SIGKILL);
  std::error_code ignored;
  std::filesystem::remove_all(started.dir, ignored);
}

}  // namespace
