// Temporaries left by a writer that was killed before its rename.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/textfile.h"
#include "tests/common/temp_dir.h"

namespace {

void age_by_an_hour(const std::string& path) {
  const timespec then[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), then, 0)) << path;
}

// The names in the folder that the listing `before` did not have.
std::vector<std::string> new_names(const std::string& dir, const std::vector<std::string>& before) {
  std::vector<std::string> out;
  for (const std::string& name : platform::list_directory(dir))
    if (std::find(before.begin(), before.end(), name) == before.end()) out.push_back(name);
  return out;
}

TEST(AtomicFileLeftovers, TemporaryOfAKilledWriterGoesWhenTheTargetIsNextWritten) {
  TempDir dir;
  const std::string path = dir.file("vars.txt");
  ASSERT_TRUE(platform::write_file_atomically(path, "a=1\n"));

  // A writer killed after writing its temporary, before the rename.
  const std::vector<std::string> before = platform::list_directory(dir.path());
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::AtomicFile f(path);
    std::fputs("a=2\n", f.get());
    std::fflush(f.get());
    std::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> left = new_names(dir.path(), before);
  ASSERT_EQ(1u, left.size());
  EXPECT_EQ(0u, left[0].rfind("vars.txt.tmp", 0)) << left[0];

  // Still young: it might belong to a writer that has not locked it yet, so it stays.
  ASSERT_TRUE(platform::write_file_atomically(path, "a=3\n"));
  EXPECT_TRUE(platform::file_exists(dir.file(left[0])));

  // A writer still at work (this process), and names that only look alike, all old too.
  const std::vector<std::string> with_leftover = platform::list_directory(dir.path());
  platform::AtomicFile live(path);
  ASSERT_TRUE(live.ok());
  const std::vector<std::string> live_name = new_names(dir.path(), with_leftover);
  ASSERT_EQ(1u, live_name.size());
  spit(dir.file("vars.txt.tmpAB12"), "too short a suffix");
  spit(dir.file("other.txt.tmpAB12cd"), "another target's");
  for (const std::string& name : platform::list_directory(dir.path())) age_by_an_hour(dir.file(name));

  ASSERT_TRUE(platform::write_file_atomically(path, "a=4\n"));
  EXPECT_EQ("a=4\n", *platform::read_binary_file(path));
  std::vector<std::string> expected = {"other.txt.tmpAB12cd", "vars.txt", "vars.txt.tmpAB12", live_name[0]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, platform::list_directory(dir.path()));
  ASSERT_TRUE(live.commit());
}

}  // namespace
