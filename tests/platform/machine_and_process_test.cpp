// The machine's id, starting another program and files kept private.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/machine_id.h"
#include "platform/process_spawn.h"
#include "platform/secure_random.h"
#include "tests/common/temp_dir.h"

namespace {

// The empty string gives FNV-1a's starting value, since no byte is mixed in. Lower-case digits
// would fail these comparisons.
TEST(MachineId, FnvHashInUpperCaseHex) {
  // FNV-1a 32-bit reference values.
  EXPECT_EQ("811C9DC5", platform::machine_id_from(""));
  // One round by hand: 811C9DC5 xor 61 (the letter a) is 811C9DA4, and that times 01000193, kept
  // to 32 bits, is E40C292C.
  EXPECT_EQ("E40C292C", platform::machine_id_from("a"));
  EXPECT_EQ("BF9CF968", platform::machine_id_from("foobar"));
  const std::string id = platform::machine_id();
  EXPECT_EQ(id, platform::machine_id()) << "stable";
  ASSERT_FALSE(id.empty());
  // The word "unknown" is accepted as an id too; it has to skip the digit check, which its
  // lower-case letters would fail.
  if (id != "unknown") {
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << id;
  }
}

TEST(Spawn, RunsByPathOnlyAndIsCollected) {
  const pid_t pid = platform::spawn_detached("/bin/sh", {"-c", "exit 3"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(platform::reap_child(pid, true));
  // Asked again without waiting, a child already collected still counts as finished, so a caller
  // may repeat the call.
  EXPECT_TRUE(platform::reap_child(pid, false)) << "nothing left to collect";

  TempDir dir(true);
  // A program that can't be run is reported to the caller as -1, not as the pid of a child that
  // fails later.
  EXPECT_EQ(-1, platform::spawn_detached("sh", {"-c", "exit 0"})) << "no search path";
  EXPECT_EQ(-1, platform::spawn_detached("./missing", {}));

  const pid_t sleeper = platform::spawn_detached("/bin/sleep", {"5"});
  ASSERT_GT(sleeper, 0);
  // With false the call returns at once, and its false result means the child has yet to end.
  EXPECT_FALSE(platform::reap_child(sleeper, false)) << "still running";
  kill(sleeper, SIGKILL);
  EXPECT_TRUE(platform::reap_child(sleeper, true));
}

// The exit code of a child and its console output kept in a file of the owner's.
TEST(Spawn, TellsTheExitCodeAndKeepsTheOutputWhenAsked) {
  TempDir dir;
  platform::SpawnOptions options;
  options.output = dir.file("out.log");
  const std::string& output = options.output;
  const pid_t pid = platform::spawn_detached("/bin/sh", {"-c", "echo said; echo warned >&2; exit 3"}, options);
  ASSERT_GT(pid, 0);
  int code = 0;
  EXPECT_TRUE(platform::reap_child(pid, true, &code));
  EXPECT_EQ(3, code);
  // Both streams land in one file in the order written. With a separate offset for each, "warned"
  // would overwrite "said".
  EXPECT_EQ("said\nwarned\n", slurp(output));
  struct stat st;
  ASSERT_EQ(0, stat(output.c_str(), &st));
  EXPECT_EQ(0600, st.st_mode & 0777);

  const pid_t sleeper = platform::spawn_detached("/bin/sleep", {"5"});
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(platform::process_exists(sleeper));
  kill(sleeper, SIGKILL);
  EXPECT_TRUE(platform::reap_child(sleeper, true, &code));
  // A death by signal is told as 128 plus its number, here 128 + 9 = 137, which keeps it apart
  // from the plain exit code 3 above.
  EXPECT_EQ(128 + SIGKILL, code);
  // Asked only after the child is collected: until then a dead process still keeps its pid.
  EXPECT_FALSE(platform::process_exists(sleeper));
  // Zero needs its own case because kill() takes pid 0 as the caller's whole process group, so a
  // bare probe would succeed.
  EXPECT_FALSE(platform::process_exists(0));
}

TEST(SecureRandom, HexOfTheAskedLengthAndNeverTheSameTwice) {
  const std::optional<std::string> a = platform::random_hex(16), b = platform::random_hex(16);
  ASSERT_TRUE(a && b);
  // Sixteen is the number of bytes, and each is written as two digits.
  EXPECT_EQ(32u, a->size());
  EXPECT_EQ(std::string::npos, a->find_first_not_of("0123456789abcdef")) << *a;
  EXPECT_NE(*a, *b);
}

TEST(Spawn, ReadsAndWritesTheFilesItIsGivenWithTheEnvironmentItIsGiven) {
  TempDir dir;
  spit(dir.file("in.txt"), "from the file\n");
  spit(dir.file("out.txt"), "kept\n");
  platform::SpawnOptions options;
  options.input = dir.file("in.txt");
  options.output = dir.file("out.txt");
  options.environment = {"DREL_WORD=given"};
  const pid_t pid = platform::spawn_detached("/bin/sh", {"-c", "cat; echo \"$DREL_WORD $HOME\" >&2"}, options);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(platform::reap_child(pid, true));
  // HOME is not in the given environment, so it expands to nothing and leaves the space after
  // "given". The echo went to stderr, which shares the output file.
  EXPECT_EQ("kept\nfrom the file\ngiven \n", slurp(dir.file("out.txt"))) << "appended, with only the given variables";
}

// Whether a process is gone: no such process, or only its exit left to collect.
bool process_gone(pid_t pid) {
  // Signal 0 delivers nothing and only checks the pid. An error other than ESRCH, such as EPERM,
  // means the process is there.
  if (kill(pid, 0) != 0) return errno == ESRCH;
  const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  // The name in brackets may itself contain a bracket or a space, so the last one is sought. In
  // "4242 (sleep) S 1" it is at index 11 and the state letter at 13.
  const size_t bracket = stat.rfind(')');
  return bracket != std::string::npos && bracket + 2 < stat.size() && (stat[bracket + 2] == 'Z' || stat[bracket + 2] == 'X');
}

// A program killed outright (no handler, no destructor runs) takes what it started with it,
// each with the signal it was started with.
TEST(Spawn, AChildEndsWhenTheProgramThatStartedItIsKilled) {
  for (const int signal_number : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal_number);
    int report[2];
    ASSERT_EQ(0, pipe(report));
    const pid_t starter = fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
      platform::SpawnOptions options;
      options.signal_when_parent_ends = signal_number;
      const pid_t sleeper = platform::spawn_detached("/bin/sleep", {"600"}, options);
      // The sleeper is the starter's child, so its pid has to come back through the pipe. A write
      // this small arrives whole.
      [[maybe_unused]] const ssize_t n = write(report[1], &sleeper, sizeof sleeper);
      for (;;) pause();
    }
    close(report[1]);
    pid_t sleeper = -1;
    ASSERT_EQ(static_cast<ssize_t>(sizeof sleeper), read(report[0], &sleeper, sizeof sleeper));
    close(report[0]);
    // This must stop the test on -1: kill(-1, SIGKILL) further down would hit every process the
    // user may signal.
    ASSERT_GT(sleeper, 0);
    EXPECT_FALSE(process_gone(sleeper));
    kill(starter, SIGKILL);
    ASSERT_TRUE(platform::reap_child(starter, true));
    // The sleeper is a grandchild and can't be waited for here, so its end is polled for, ten
    // seconds at most.
    const int64_t deadline = platform::now_ms() + 10000;
    while (!process_gone(sleeper) && platform::now_ms() < deadline) platform::sleep_ms(10);
    EXPECT_TRUE(process_gone(sleeper));
    if (!process_gone(sleeper)) kill(sleeper, SIGKILL);
  }
}

TEST(AtomicFile, APrivateFileIsTheOwnersOnlyAlsoWhenItWasNot) {
  TempDir dir;
  const std::string path = dir.file("settings.cfg");
  spit(path, "old\n");
  chmod(path.c_str(), 0644);
  platform::AtomicFile f(path, false, true);
  ASSERT_TRUE(f.ok());
  std::fputs("passwd=x\n", f.get());
  // The mode and text are read only after the commit, which puts the new file in place of the 0644
  // one.
  ASSERT_TRUE(f.commit());
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600, st.st_mode & 0777);
  EXPECT_EQ("passwd=x\n", slurp(path));
}

}  // namespace
