// Files gathered in memory by a capture and written later by the background writer.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/background_writer.h"
#include "platform/directory.h"
#include "tests/common/temp_dir.h"

namespace {

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(BackgroundWrites, ACaptureGathersBothKindsOfWriteInOrderAndTouchesNoFile) {
  TempDir dir;
  std::vector<platform::PendingFile> files;
  {
    platform::WriteCapture capture;
    EXPECT_TRUE(platform::write_file_atomically(dir.file("a.txt"), "first\n"));
    platform::AtomicFile b(dir.file("b.txt"), false, true);
    ASSERT_TRUE(b.ok());
    std::fprintf(b.get(), "second %d\n", 2);
    EXPECT_TRUE(b.commit());
    platform::AtomicFile dropped(dir.file("c.txt"));  // never committed: not gathered
    std::fputs("lost", dropped.get());
    files = capture.take();
  }
  EXPECT_TRUE(platform::list_directory(dir.path()).empty()) << "nothing is written while capturing";
  ASSERT_EQ(2u, files.size());
  EXPECT_EQ(dir.file("a.txt"), files[0].path);
  EXPECT_EQ("first\n", files[0].content);
  EXPECT_FALSE(files[0].private_file);
  EXPECT_EQ(dir.file("b.txt"), files[1].path);
  EXPECT_EQ("second 2\n", files[1].content);
  EXPECT_TRUE(files[1].private_file);
  EXPECT_EQ(nullptr, platform::current_write_capture());
}

TEST(BackgroundWrites, TheWriterPutsEveryFileInPlaceAndReportsWhatFailedAndWhy) {
  TempDir dir;
  platform::BackgroundWriter writer;
  std::vector<platform::PendingFile> files = {{dir.file("a.txt"), "alpha", false},
                                              {dir.file("no such folder/b.txt"), "beta", false},
                                              {dir.file("secret.txt"), "pw", true}};
  writer.submit(files);
  writer.wait();
  EXPECT_FALSE(writer.busy());
  EXPECT_EQ("alpha", slurp(dir.file("a.txt")));
  EXPECT_EQ("pw", slurp(dir.file("secret.txt")));
  EXPECT_EQ(0600u, mode_of(dir.file("secret.txt")));
  const std::vector<platform::WriteOutcome> outcomes = writer.take_outcomes();
  ASSERT_EQ(3u, outcomes.size());
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].path, outcomes[i].path) << i;
  EXPECT_EQ(0, outcomes[0].error);
  EXPECT_EQ(ENOENT, outcomes[1].error) << "the cause of the failure";
  EXPECT_EQ(0, outcomes[2].error);
  EXPECT_TRUE(writer.take_outcomes().empty()) << "each file is reported once";
}

// A file written or removed directly after a save was handed over must keep the newer
// state: the direct write waits until the writer is done.
TEST(BackgroundWrites, ALaterDirectWriteOrRemovalIsNeverUndoneByTheWriter) {
  TempDir dir;
  platform::BackgroundWriter writer;
  std::vector<platform::PendingFile> files;
  // Many files, so that the writer is still busy when the direct write comes.
  for (int i = 0; i < 8; ++i) files.push_back({dir.file("f" + std::to_string(i)), "old", false});
  for (int round = 0; round < 3; ++round) {
    writer.submit(files);
    ASSERT_TRUE(platform::write_file_atomically(dir.file("f7"), "new"));
    writer.wait();
    EXPECT_EQ("new", slurp(dir.file("f7"))) << "round " << round;
    writer.submit(files);
    platform::wait_for_pending_writes();
    std::remove(dir.file("f0").c_str());
    writer.wait();
    EXPECT_FALSE(platform::file_exists(dir.file("f0"))) << "round " << round;
  }
}

TEST(BackgroundWrites, TheWriterFinishesItsWorkBeforeItEnds) {
  TempDir dir;
  {
    platform::BackgroundWriter writer;
    std::vector<platform::PendingFile> files;
    for (int i = 0; i < 8; ++i) files.push_back({dir.file("f" + std::to_string(i)), std::to_string(i), false});
    writer.submit(files);
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(std::to_string(i), slurp(dir.file("f" + std::to_string(i))));
}

// The stop signals belong to the loop: the writer's thread blocks them all, as the
// database's thread does, so that a stop asked for mid-save reaches the loop.
TEST(BackgroundWrites, TheWritersThreadTakesNoSignal) {
  sigset_t seen;
  sigemptyset(&seen);
  {
    platform::BackgroundWriter writer;
    writer.submit_job([&seen] { pthread_sigmask(SIG_BLOCK, nullptr, &seen); });
    writer.wait();
  }
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGPIPE})
    EXPECT_EQ(1, sigismember(&seen, signal_number)) << signal_number;
  sigset_t own;
  pthread_sigmask(SIG_BLOCK, nullptr, &own);
  EXPECT_EQ(0, sigismember(&own, SIGTERM)) << "the caller's own mask is as it was";
}

// Started ahead (the server does so when it opens its store), the thread is there before
// any work and the first hand-over starts none: the loop's first save costs it no more than
// the others. Once is enough: starting again adds no thread.
TEST(BackgroundWrites, AWriterStartedAheadHasItsThreadBeforeItsFirstWork) {
  const auto threads = [] { return platform::list_directory("/proc/self/task").size(); };
  const size_t before = threads();
  platform::BackgroundWriter writer;
  EXPECT_EQ(before, threads()) << "no thread until asked";
  writer.start();
  writer.start();
  EXPECT_EQ(before + 1, threads());
  std::thread::id ran_on;
  writer.submit_job([&ran_on] { ran_on = std::this_thread::get_id(); });
  writer.wait();
  EXPECT_EQ(before + 1, threads());
  EXPECT_NE(std::this_thread::get_id(), ran_on);
}

}  // namespace
