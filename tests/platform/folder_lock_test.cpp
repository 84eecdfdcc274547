// The lock a process holds on a folder for its life: taken once, refused to anyone else
// without a change to its file, and let go when the holder lets go or dies, never passed
// to a program the holder starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/folder_lock.h"
#include "platform/process_spawn.h"
#include "tests/common/temp_dir.h"

namespace {

using Outcome = platform::FolderLock::Outcome;

TEST(FolderLock, OneHolderAtATimeAndARefusalChangesNothing) {
  TempDir dir;
  const std::string path = dir.file("server.lock");
  EXPECT_FALSE(platform::folder_lock_taken(path)) << "no file yet";
  EXPECT_EQ(0, platform::folder_lock_holder_named(path));
  {
    platform::FolderLock first;
    ASSERT_EQ(Outcome::TAKEN, first.take(path));
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(platform::folder_lock_taken(path));
    EXPECT_EQ(std::to_string(getpid()) + "\n", slurp(path)) << "the holder's id, for people";
    EXPECT_EQ(getpid(), platform::folder_lock_holder_named(path));

    // Another open of the file is another holder, even in this process.
    spit(path, "4242\n");
    platform::FolderLock second;
    EXPECT_EQ(Outcome::HELD_ELSEWHERE, second.take(path));
    EXPECT_FALSE(second.held());
    EXPECT_EQ("4242\n", slurp(path)) << "the file as the refused one found it";
    EXPECT_TRUE(platform::folder_lock_taken(path)) << "asking does not take it, nor let it go";
  }
  EXPECT_FALSE(platform::folder_lock_taken(path)) << "let go with its holder";
  platform::FolderLock again;
  EXPECT_EQ(Outcome::TAKEN, again.take(path));

  platform::FolderLock nowhere;
  EXPECT_EQ(Outcome::FAILED, nowhere.take(dir.file("missing/server.lock")));
  EXPECT_EQ(ENOENT, errno);
}

// A holder killed outright leaves the folder free; a program the holder starts holds
// nothing once the holder has let go (a server's own database outlives it for a while).
TEST(FolderLock, DiesWithItsHolderAndStaysWithIt) {
  TempDir dir;
  const std::string path = dir.file("server.lock");
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    platform::FolderLock lock;
    const char taken = lock.take(path) == Outcome::TAKEN ? 'y' : 'n';
    [[maybe_unused]] const ssize_t n = write(ready[1], &taken, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(1, read(ready[0], &taken, 1));
  close(ready[0]);
  EXPECT_EQ('y', taken);
  EXPECT_TRUE(platform::folder_lock_taken(path));
  platform::FolderLock refused;
  EXPECT_EQ(Outcome::HELD_ELSEWHERE, refused.take(path));
  kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(holder, waitpid(holder, &status, 0));
  EXPECT_FALSE(platform::folder_lock_taken(path)) << "the killed holder's lock is gone";

  {
    platform::FolderLock lock;
    ASSERT_EQ(Outcome::TAKEN, lock.take(path));
    const pid_t child = platform::spawn_detached("/bin/sleep", {"30"});
    ASSERT_GT(child, 0);
    lock = platform::FolderLock();
    EXPECT_FALSE(platform::folder_lock_taken(path)) << "the program started by the holder holds nothing";
    kill(child, SIGKILL);
    platform::reap_child(child, true);
  }
}

}  // namespace
