// Several files replaced together, all or none, whenever the process dies, and the start
// that finishes what a killed writer left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/batch_commit.h"
#include "platform/directory.h"
#include "tests/common/temp_dir.h"

namespace {

platform::TextPart part(const std::string& text) { return std::make_shared<const std::string>(text); }

// Three files of the folder: two get new contents (one of them in two pieces), one goes;
// a fourth is new.
struct Scene {
  TempDir dir;
  std::string journal = dir.file("save.journal");

  Scene() {
    spit(dir.file("anna.plr"), "gold 100\n");
    spit(dir.file("merchant.txt"), "gold 250\n");
    spit(dir.file("pet.txt"), "pet\n");
  }
  std::vector<platform::BatchFile> batch() const {
    return {{dir.file("anna.plr"), {part("gold 350\n")}, false, true},
            {dir.file("merchant.txt"), {part("gold "), part("0\n")}, false, false},
            {dir.file("pet.txt"), {}, true, false},
            {dir.file("keg.txt"), {part("servings 17\n")}, false, false}};
  }
  // "old", "new" or "mixed", by what the four files hold.
  std::string state() const {
    const bool anna_new = slurp(dir.file("anna.plr")) == "gold 350\n";
    const bool merchant_new = slurp(dir.file("merchant.txt")) == "gold 0\n";
    const bool pet_gone = !platform::file_exists(dir.file("pet.txt"));
    const bool keg_there = platform::file_exists(dir.file("keg.txt"));
    if (!anna_new && !merchant_new && !pet_gone && !keg_there && slurp(dir.file("anna.plr")) == "gold 100\n" &&
        slurp(dir.file("merchant.txt")) == "gold 250\n")
      return "old";
    if (anna_new && merchant_new && pet_gone && keg_there && slurp(dir.file("keg.txt")) == "servings 17\n")
      return "new";
    return "mixed";
  }
  std::vector<std::string> names() const { return platform::list_directory(dir.path()); }
};

TEST(BatchCommit, PutsEveryFileInPlaceKeepsModesAndLeavesNothingElse) {
  Scene scene;
  ::chmod(scene.dir.file("merchant.txt").c_str(), 0640);
  platform::BatchFailure failure;
  ASSERT_TRUE(platform::commit_batch(scene.batch(), scene.journal, failure)) << failure.step << " " << failure.path;
  EXPECT_EQ("new", scene.state());
  EXPECT_EQ((std::vector<std::string>{"anna.plr", "keg.txt", "merchant.txt"}), scene.names())
      << "no journal and no temporary stays";
  struct stat st {};
  ASSERT_EQ(0, ::stat(scene.dir.file("anna.plr").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u) << "a private file";
  ASSERT_EQ(0, ::stat(scene.dir.file("merchant.txt").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777u) << "the old file's permissions";
}

TEST(BatchCommit, ABatchThatCannotBeWrittenChangesNothing) {
  Scene scene;
  std::vector<platform::BatchFile> files = scene.batch();
  files.push_back({scene.dir.file("no such folder/x.txt"), {part("x")}, false, false});
  platform::BatchFailure failure;
  EXPECT_FALSE(platform::commit_batch(files, scene.journal, failure));
  EXPECT_EQ(scene.dir.file("no such folder/x.txt"), failure.path);
  EXPECT_EQ("temporary", failure.step);
  EXPECT_EQ(ENOENT, failure.error);
  EXPECT_EQ("old", scene.state());
  EXPECT_EQ((std::vector<std::string>{"anna.plr", "merchant.txt", "pet.txt"}), scene.names());

  files.pop_back();
  files.push_back({scene.dir.file("two\nlines"), {part("x")}, false, false});
  EXPECT_FALSE(platform::commit_batch(files, scene.journal, failure)) << "a path the journal cannot hold";
  EXPECT_EQ(EINVAL, failure.error);
  EXPECT_EQ("old", scene.state());
}

// The writer is ended (as by kill -9: nothing of the process runs after) after its n-th
// write that reaches the disk, for every n; the next start finishes or drops what it
// finds. The files are then all old or all new, and nothing else is left.
TEST(BatchCommit, DeathAfterAnyWriteLeavesEveryFileOldOrEveryFileNew) {
  std::map<std::string, int> seen;
  for (int deadly = 1;; ++deadly) {
    Scene scene;
    const std::vector<platform::BatchFile> files = scene.batch();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int writes = 0;
      platform::BatchFailure failure;
      platform::commit_batch(files, scene.journal, failure, [&] {
        if (++writes == deadly) _exit(7);
      });
      _exit(0);  // the batch needed fewer writes: done
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    const bool finished = WEXITSTATUS(status) == 0;

    platform::BatchFailure failure;
    const platform::JournalRecovery recovery = platform::recover_batch_journal(scene.journal, failure);
    EXPECT_NE(platform::JournalRecovery::Failed, recovery) << failure.step << " " << failure.path;
    platform::remove_abandoned_temporaries(scene.dir.path());
    const std::string state = scene.state();
    EXPECT_NE("mixed", state) << "death after write " << deadly;
    const std::vector<std::string> names = scene.names();
    EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                             [](const std::string& n) { return n.find(".tmp") != std::string::npos || n == "save.journal"; }))
        << "death after write " << deadly << ": " << ::testing::PrintToString(names);
    ++seen[state];
    if (finished) break;
  }
  // Three temporaries, their folder synced, the journal, four renames and removals, the
  // journal's removal.
  EXPECT_EQ(4, seen["old"]) << "before the journal is in place";
  EXPECT_EQ(7, seen["new"]) << "from the journal on, and the whole batch";
}

TEST(BatchCommit, AJournalThatIsNotWholeIsDroppedAndAWholeOneIsFinishedOnce) {
  TempDir dir;
  const std::string journal = dir.file("save.journal");
  platform::BatchFailure failure;
  EXPECT_EQ(platform::JournalRecovery::None, platform::recover_batch_journal(journal, failure));

  spit(dir.file("a.txt"), "old");
  spit(dir.file("a.txt.tmpAAAAAA"), "new");
  // Cut before its end mark: the batch it names never began to be put in place.
  spit(journal, "save batch 1\nR " + dir.file("a.txt.tmpAAAAAA") + "\t" + dir.file("a.txt") + "\n");
  EXPECT_EQ(platform::JournalRecovery::Discarded, platform::recover_batch_journal(journal, failure));
  EXPECT_EQ("old", slurp(dir.file("a.txt")));
  EXPECT_FALSE(platform::file_exists(journal));

  spit(dir.file("b.txt"), "renamed already");
  spit(dir.file("c.txt"), "to go");
  spit(journal, "save batch 1\nR " + dir.file("a.txt.tmpAAAAAA") + "\t" + dir.file("a.txt") + "\nR " +
                    dir.file("b.txt.tmpBBBBBB") + "\t" + dir.file("b.txt") + "\nD " + dir.file("c.txt") + "\nend 3\n");
  EXPECT_EQ(platform::JournalRecovery::Finished, platform::recover_batch_journal(journal, failure));
  EXPECT_EQ("new", slurp(dir.file("a.txt")));
  EXPECT_EQ("renamed already", slurp(dir.file("b.txt"))) << "a temporary that is gone was renamed before";
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), platform::list_directory(dir.path()));
}

// A rename that fails once the journal is in place (the file's name is taken by a folder)
// leaves the journal and every temporary it names: no later batch drops them. The next
// batch finishes the standing one before it writes anything, and writes nothing while it
// cannot; one that fails before its own journal still leaves the standing one whole.
TEST(BatchCommit, AJournalLeftByAFailedRenameIsFinishedBeforeAnythingNewIsWritten) {
  Scene scene;
  std::vector<platform::BatchFile> files = scene.batch();
  // Renamed in order: anna and the merchant first, then the blocked keg.
  std::swap(files[2], files[3]);
  ASSERT_TRUE(std::filesystem::create_directory(scene.dir.file("keg.txt")));
  spit(scene.dir.file("keg.txt/in the way"), "x");
  platform::BatchFailure failure;
  ASSERT_FALSE(platform::commit_batch(files, scene.journal, failure));
  EXPECT_EQ("rename", failure.step);
  EXPECT_EQ(scene.dir.file("keg.txt"), failure.path);
  ASSERT_TRUE(platform::file_exists(scene.journal));
  std::vector<std::string> names = scene.names();
  EXPECT_EQ(1, std::count_if(names.begin(), names.end(), [](const std::string& n) {
              return n.rfind("keg.txt.tmp", 0) == 0;
            })) << "the temporary not yet renamed stays: " << ::testing::PrintToString(names);

  // While the standing batch cannot be finished, a new one writes nothing at all.
  const std::vector<platform::BatchFile> later = {{scene.dir.file("anna.plr"), {part("gold 1\n")}, false, false}};
  EXPECT_FALSE(platform::commit_batch(later, scene.journal, failure));
  EXPECT_EQ("journal", failure.step);
  EXPECT_EQ("gold 350\n", slurp(scene.dir.file("anna.plr")));
  EXPECT_TRUE(platform::file_exists(scene.journal));
  EXPECT_EQ(names, scene.names()) << "no temporary of the new batch";

  // A batch failing before its own journal (a folder that does not exist) once the way is
  // clear: the standing batch is finished first, whole.
  std::filesystem::remove_all(scene.dir.file("keg.txt"));
  const std::vector<platform::BatchFile> failing = {
      {scene.dir.file("anna.plr"), {part("gold 2\n")}, false, false},
      {scene.dir.file("no such folder/x.txt"), {part("x")}, false, false}};
  EXPECT_FALSE(platform::commit_batch(failing, scene.journal, failure));
  EXPECT_EQ("temporary", failure.step);
  EXPECT_EQ("new", scene.state());
  EXPECT_FALSE(platform::file_exists(scene.journal));
  EXPECT_EQ((std::vector<std::string>{"anna.plr", "keg.txt", "merchant.txt"}), scene.names());
}

// A temporary the journal names that is gone was renamed, when its file holds exactly what
// it held. Otherwise (the temporary was lost) start-up cannot finish the batch: it says so
// and keeps the journal, rather than taking the old file for the new one.
TEST(BatchCommit, AMissingTemporaryIsTakenAsRenamedOnlyWhenItsFileHoldsItsContent) {
  Scene scene;
  std::vector<platform::BatchFile> files = scene.batch();
  std::swap(files[2], files[3]);
  ASSERT_TRUE(std::filesystem::create_directory(scene.dir.file("keg.txt")));
  platform::BatchFailure failure;
  ASSERT_FALSE(platform::commit_batch(files, scene.journal, failure));
  const std::string journal = slurp(scene.journal);
  ::rmdir(scene.dir.file("keg.txt").c_str());

  // Anna's temporary was renamed: her file holds its content. The keg's is lost.
  std::string keg_temporary;
  for (const std::string& n : scene.names())
    if (n.rfind("keg.txt.tmp", 0) == 0) keg_temporary = scene.dir.file(n);
  ASSERT_FALSE(keg_temporary.empty());
  ::unlink(keg_temporary.c_str());
  EXPECT_EQ(platform::JournalRecovery::Failed, platform::recover_batch_journal(scene.journal, failure));
  EXPECT_EQ("missing", failure.step);
  EXPECT_EQ(scene.dir.file("keg.txt"), failure.path);
  EXPECT_EQ(journal, slurp(scene.journal)) << "kept as it was";

  // The same journal with the keg's content in place (renamed before the power went).
  spit(scene.dir.file("keg.txt"), "servings 17\n");
  EXPECT_EQ(platform::JournalRecovery::Finished, platform::recover_batch_journal(scene.journal, failure))
      << failure.step << " " << failure.path;
  EXPECT_EQ("new", scene.state());
}

TEST(BatchCommit, StartUpRemovesEveryTemporaryNoWriterHolds) {
  TempDir dir;
  spit(dir.file("kegs.txt"), "k");
  spit(dir.file("kegs.txt.tmpAB12cd"), "left by a killed writer");
  spit(dir.file("crops.txt.tmpXy9Zq0"), "another target's, left likewise");
  spit(dir.file("kegs.txt.tmp1"), "too short a suffix");
  platform::AtomicFile live(dir.file("kegs.txt"));  // a writer at work
  ASSERT_TRUE(live.ok());
  EXPECT_EQ(2, platform::remove_abandoned_temporaries(dir.path()));
  const std::vector<std::string> names = platform::list_directory(dir.path());
  EXPECT_EQ(3u, names.size()) << ::testing::PrintToString(names);
  EXPECT_TRUE(std::count(names.begin(), names.end(), "kegs.txt.tmp1"));
  EXPECT_TRUE(live.commit());
}

}  // namespace
