// The machine's id, starting another program and files kept private.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "platform/machine_id.h"
#include "platform/process_spawn.h"
#include "platform/secure_random.h"
#include "tests/common/temp_dir.h"

namespace {

TEST(MachineId, FnvHashInUpperCaseHex) {
  // FNV-1a 32-bit reference values.
  EXPECT_EQ("811C9DC5", platform::machine_id_from(""));
  EXPECT_EQ("E40C292C", platform::machine_id_from("a"));
  EXPECT_EQ("BF9CF968", platform::machine_id_from("foobar"));
  const std::string id = platform::machine_id();
  EXPECT_EQ(id, platform::machine_id()) << "stable";
  ASSERT_FALSE(id.empty());
  if (id != "unknown") {
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << id;
  }
}

TEST(Spawn, RunsByPathOnlyAndIsCollected) {
  const pid_t pid = platform::spawn_detached("/bin/sh", {"-c", "exit 3"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(platform::reap_child(pid, true));
  EXPECT_TRUE(platform::reap_child(pid, false)) << "nothing left to collect";

  TempDir dir(true);
  EXPECT_EQ(-1, platform::spawn_detached("sh", {"-c", "exit 0"})) << "no search path";
  EXPECT_EQ(-1, platform::spawn_detached("./missing", {}));

  const pid_t sleeper = platform::spawn_detached("/bin/sleep", {"5"});
  ASSERT_GT(sleeper, 0);
  EXPECT_FALSE(platform::reap_child(sleeper, false)) << "still running";
  kill(sleeper, SIGKILL);
  EXPECT_TRUE(platform::reap_child(sleeper, true));
}

// The exit code of a child and its console output kept in a file of the owner's.
TEST(Spawn, TellsTheExitCodeAndKeepsTheOutputWhenAsked) {
  TempDir dir;
  const std::string output = dir.file("out.log");
  const pid_t pid = platform::spawn_detached("/bin/sh", {"-c", "echo said; echo warned >&2; exit 3"}, output);
  ASSERT_GT(pid, 0);
  int code = 0;
  EXPECT_TRUE(platform::reap_child(pid, true, &code));
  EXPECT_EQ(3, code);
  EXPECT_EQ("said\nwarned\n", slurp(output));
  struct stat st;
  ASSERT_EQ(0, stat(output.c_str(), &st));
  EXPECT_EQ(0600, st.st_mode & 0777);

  const pid_t sleeper = platform::spawn_detached("/bin/sleep", {"5"});
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(platform::process_exists(sleeper));
  kill(sleeper, SIGKILL);
  EXPECT_TRUE(platform::reap_child(sleeper, true, &code));
  EXPECT_EQ(128 + SIGKILL, code);
  EXPECT_FALSE(platform::process_exists(sleeper));
  EXPECT_FALSE(platform::process_exists(0));
}

TEST(SecureRandom, HexOfTheAskedLengthAndNeverTheSameTwice) {
  const std::optional<std::string> a = platform::random_hex(16), b = platform::random_hex(16);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(32u, a->size());
  EXPECT_EQ(std::string::npos, a->find_first_not_of("0123456789abcdef")) << *a;
  EXPECT_NE(*a, *b);
}

TEST(AtomicFile, APrivateFileIsTheOwnersOnlyAlsoWhenItWasNot) {
  TempDir dir;
  const std::string path = dir.file("settings.cfg");
  spit(path, "old\n");
  chmod(path.c_str(), 0644);
  platform::AtomicFile f(path, false, true);
  ASSERT_TRUE(f.ok());
  std::fputs("passwd=x\n", f.get());
  ASSERT_TRUE(f.commit());
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600, st.st_mode & 0777);
  EXPECT_EQ("passwd=x\n", slurp(path));
}

}  // namespace
