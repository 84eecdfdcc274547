/*
 * Checks the small platform helpers one by one: random streams, threads with signals blocked, the
 * clock, text and binary reading, atomic replacement of files, directory listing and the program's
 * folder. Several of these work on state the whole process shares, namely the global random
 * stream, the fake clock and the umask, so the tests that change it put it back for those that
 * follow. The file tests work in a temporary folder, where a complete listing can show that
 * nothing was left behind. Expected values are mostly fixed numbers or strings, so a change in a
 * helper's exact result shows up here.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/program_folder.h"
#include "platform/random.h"
#include "platform/signal_free_thread.h"
#include "platform/textfile.h"
#include "tests/common/temp_dir.h"
#include "tests/saved_global.h"

namespace {

TEST(Random, TheWellKnownFifteenBitSequence) {
  SavedRandomStream saved;
  // state = state * 214013 + 2531011, bits 16..30 of the new state: from seed 1 the
  // classic sequence 41, 18467, 6334, 26500, 19169.
  platform::seed_random(1);
  // The first draw by hand: 1 * 214013 + 2531011 = 2745024, and shifted right by 16 bits that is
  // 41.
  for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(expected, platform::rand15());
  platform::Rand15 own(1);
  for (int expected : {41, 18467, 6334}) EXPECT_EQ(expected, own.next());
  // The stream's position can be taken and resumed.
  uint32_t at = platform::random_state();
  int next = platform::rand15();
  platform::rand15();
  // The state read earlier goes back in as a seed, which works because a seed is the raw state.
  // The extra draw in between proves the position really moved back.
  platform::seed_random(at);
  EXPECT_EQ(next, platform::rand15());
}

TEST(Random, StaysWithinFifteenBitsAndRepeatsAfterReseed) {
  SavedRandomStream saved;
  platform::seed_random(42);
  int first[20];
  for (int& v : first) {
    v = platform::rand15();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, platform::RAND15_MAX);
  }
  platform::seed_random(42);
  for (int v : first) EXPECT_EQ(v, platform::rand15());
}

TEST(Random, PrivateStreamDoesNotDisturbGlobal) {
  SavedRandomStream saved;
  platform::seed_random(7);
  int a = platform::rand15();
  platform::seed_random(7);
  platform::Rand15 own(99);
  // If these draws touched the global stream, the comparison below would no longer see the first
  // value of seed 7.
  own.next();
  own.next();
  EXPECT_EQ(a, platform::rand15());
}

// Threads that draw at the same time, each from a stream of its own: each gets the whole
// sequence of its seed (a shared stream would deal its values out among them), and the
// global stream, the loop's, is where it was.
TEST(Random, EachThreadWithAStreamOfItsOwnDrawsItsSeedsSequence) {
  SavedRandomStream saved;
  platform::seed_random(7);
  const uint32_t global_before = platform::random_state();
  constexpr int THREADS = 4, DRAWS = 2000;
  std::vector<int> expected;
  platform::Rand15 reference(1);
  for (int i = 0; i < DRAWS; ++i) expected.push_back(reference.next());
  std::vector<std::vector<int>> drawn(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&drawn, t] {
      const platform::ThreadRandomStream own(1);
      // Each thread appends only to its own inner vector, and the outer one was sized before any
      // thread began, so no lock is needed. rand15() takes no stream argument: the object alive in
      // this thread decides where it draws from.
      for (int i = 0; i < DRAWS; ++i) drawn[static_cast<size_t>(t)].push_back(platform::rand15());
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(expected, drawn[static_cast<size_t>(t)]) << "thread " << t;
  EXPECT_EQ(global_before, platform::random_state());
  {
    // The same holds on the thread that owns the global stream: inside this scope the draw is seed
    // 1's first value, 41, and the global state stays put.
    const platform::ThreadRandomStream own(1);
    EXPECT_EQ(41, platform::rand15());
  }
  EXPECT_EQ(global_before, platform::random_state()) << "the loop's stream was not drawn from";
  platform::rand15();
  EXPECT_NE(global_before, platform::random_state()) << "and is drawn from again once the thread's own has gone";
}

// The stop signals are the loop's: a thread of the program's own has every one of them
// blocked from its first instruction, and its maker's mask is as it was.
TEST(SignalFreeThread, BlocksEverySignalFromItsFirstInstruction) {
  sigset_t none, before, after, in_thread;
  sigemptyset(&none);
  // The mask is emptied first, so a signal found blocked in the new thread can't have been
  // inherited from the test's own thread.
  ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, &none, &before));
  sigemptyset(&in_thread);
  // With a null set the call only reads the mask. The join has to come before in_thread is looked
  // at, as the thread writes it by reference.
  platform::start_signal_free_thread([&in_thread] { pthread_sigmask(SIG_BLOCK, nullptr, &in_thread); }).join();
  // One call does two jobs: it restores the original mask and hands back the one in force after
  // the thread was started.
  pthread_sigmask(SIG_SETMASK, &before, &after);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGCHLD, SIGPIPE}) {
    EXPECT_EQ(1, sigismember(&in_thread, signal)) << "signal " << signal;
    EXPECT_EQ(0, sigismember(&after, signal)) << "the maker's mask changed: signal " << signal;
  }
}

TEST(Clock, FakeClockOverridesAndReleases) {
  platform::set_fake_clock(123456);
  EXPECT_EQ(platform::now_ms(), 123456);
  // Must come before the real readings below, which would otherwise still get 123456.
  platform::clear_fake_clock();
  int64_t a = platform::now_ms();
  platform::sleep_ms(5);
  // One millisecond less than the sleep is tolerated.
  EXPECT_GE(platform::now_ms(), a + 4);
}

TEST(TextFile, DropsOneCrBeforeLfOnly) {
  TempDir temp;
  const std::string& dir = temp.path();
  std::string path = dir + "/t.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  // Covers four endings: a plain CR LF, a doubled CR, a CR inside a line and a last line with no
  // newline. Opening with "wb" keeps these bytes as they are.
  std::fputs("one\r\ntwo\r\r\nthree\rx\nlast", f);
  std::fclose(f);
  auto lines = platform::read_text_lines(path);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 4u);
  EXPECT_EQ((*lines)[0], "one");
  EXPECT_EQ((*lines)[1], "two\r");
  EXPECT_EQ((*lines)[2], "three\rx");
  EXPECT_EQ((*lines)[3], "last");
  EXPECT_FALSE(platform::read_text_lines(dir + "/missing"));
  auto bin = platform::read_binary_file(path);
  ASSERT_TRUE(bin);
  EXPECT_EQ(*bin, std::string("one\r\ntwo\r\r\nthree\rx\nlast"));
}

TEST(AtomicFile, ReplacesTargetAndLeavesNoTemporary) {
  TempDir temp;
  const std::string& dir = temp.path();
  std::string path = dir + "/cfg.txt";
  ASSERT_TRUE(platform::write_file_atomically(path, "old\n"));
  ASSERT_TRUE(platform::write_file_atomically(path, "new\n"));
  EXPECT_EQ(*platform::read_binary_file(path), "new\n");
  // The whole listing is compared, so a temporary file left by either write would fail the test.
  EXPECT_EQ(platform::list_directory(dir), std::vector<std::string>{"cfg.txt"});
}

TEST(AtomicFile, ReplacementKeepsThePermissionsOfTheTarget) {
  TempDir temp;
  const std::string& dir = temp.path();
  std::string path = dir + "/shared.txt";
  // Fixes the mode a new file gets: 0666 without the bits of 022 is 0644. The old mask is restored
  // at the end, since it belongs to the whole process.
  mode_t mask = umask(022);
  ASSERT_TRUE(platform::write_file_atomically(path, "first"));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0644u, st.st_mode & 0777u);  // as an ordinary new file, not mkstemp's 0600
  // 0640 is not what the umask would give, so finding it after the second write shows it was taken
  // from the replaced file.
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(platform::write_file_atomically(path, "second"));
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777u);
  umask(mask);
}

TEST(AtomicFile, UncommittedWriteKeepsOldFile) {
  TempDir temp;
  const std::string& dir = temp.path();
  std::string path = dir + "/keep.txt";
  ASSERT_TRUE(platform::write_file_atomically(path, "kept"));
  {
    platform::AtomicFile f(path);
    ASSERT_TRUE(f.ok());
    std::fputs("half written", f.get());
  }
  // Going out of scope without a commit drops the new text: the target is untouched and the folder
  // still holds one entry.
  EXPECT_EQ(*platform::read_binary_file(path), "kept");
  EXPECT_EQ(platform::list_directory(dir).size(), 1u);
  EXPECT_FALSE(platform::write_file_atomically(dir + "/no/such/folder/x", "y"));
}

TEST(Directory, SortedListingAndMakeDirectories) {
  TempDir temp;
  const std::string& dir = temp.path();
  ASSERT_TRUE(platform::make_directories(dir + "/b/c"));
  ASSERT_TRUE(platform::make_directories(dir + "/a"));
  ASSERT_TRUE(platform::write_file_atomically(dir + "/C.txt", ""));
  // Order is by byte value, so the capital C (0x43) precedes a (0x61). Only direct entries appear:
  // c, inside b, does not.
  EXPECT_EQ(platform::list_directory(dir), (std::vector<std::string>{"C.txt", "a", "b"}));
  EXPECT_TRUE(platform::file_exists(dir + "/b/c"));
  // A missing folder lists as empty, so the result alone can't tell it from a folder with nothing
  // in it.
  EXPECT_TRUE(platform::list_directory(dir + "/none").empty());
}

TEST(Directory, PlainNames) {
  // One dot inside a name and a space are fine. A leading dot, two dots in a row, either slash, a
  // control character or an empty name is refused.
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"bob", true},        {"lvl001.map", true}, {"", false},      {".hidden", false},
               {"a/b", false},       {"a\\b", false},      {"x..y", false},  {"..", false},
               {"tab\tname", false}, {"ok name", true},    {"nl\n", false}};
  for (const auto& c : cases) EXPECT_EQ(platform::is_plain_name(c.name), c.plain) << c.name;
}

TEST(ProgramFolder, IsTheTestBinaryFolder) {
  std::string folder = platform::program_folder();
  // Depends on the test program being called test_platform; renaming it means changing this line.
  EXPECT_TRUE(platform::file_exists(folder + "/test_platform"));
}

}  // namespace
