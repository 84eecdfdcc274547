// Several files replaced together, all or none, whenever the process dies, and the start
// that finishes what a killed writer left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/batch_commit.h"
#include "platform/directory.h"
#include "tests/common/temp_dir.h"

namespace {

platform::TextPart part(const std::string& text) { return std::make_shared<const std::string>(text); }

// Three files of the folder: two get new contents (one of them in two pieces), one goes;
// a fourth is new. A second batch after it gives the same files newer contents.
struct Scene {
  TempDir dir{false, true};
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
  std::vector<platform::BatchFile> newer_batch() const {
    return {{dir.file("anna.plr"), {part("gold 400\n")}, false, true},
            {dir.file("merchant.txt"), {part("gold 5\n")}, false, false},
            {dir.file("pet.txt"), {}, true, false},
            {dir.file("keg.txt"), {part("servings 16\n")}, false, false}};
  }
  // "old", "new" (the first batch), "newer" (the second) or "mixed", by what the four files
  // hold.
  std::string state() const {
    const auto holds = [&](const char* anna, const char* merchant, bool pet, const char* keg) {
      return slurp(dir.file("anna.plr")) == anna && slurp(dir.file("merchant.txt")) == merchant &&
             platform::file_exists(dir.file("pet.txt")) == pet &&
             platform::file_exists(dir.file("keg.txt")) == (keg != nullptr) &&
             (!keg || slurp(dir.file("keg.txt")) == keg);
    };
    if (holds("gold 100\n", "gold 250\n", true, nullptr)) return "old";
    if (holds("gold 350\n", "gold 0\n", false, "servings 17\n")) return "new";
    if (holds("gold 400\n", "gold 5\n", false, "servings 16\n")) return "newer";
    return "mixed";
  }
  std::vector<std::string> names() const { return platform::list_directory(dir.path()); }
  // What the folder holds: each file's content, each temporary's by its file's name, and
  // whether a journal stands (its text names the temporaries' random names).
  std::string contents() const {
    std::string out;
    for (const std::string& n : names()) {
      const size_t tmp = n.find(".tmp");
      if (n == "save.journal")
        out += "a journal\n";
      else
        out += n.substr(0, tmp) + (tmp == std::string::npos ? ": " : " (temporary): ") + slurp(dir.file(n)) + "\n";
    }
    return out;
  }
  // Nothing but the files: no journal, no temporary.
  bool only_files() const {
    const std::vector<std::string> n = names();
    return std::none_of(n.begin(), n.end(), [](const std::string& name) {
      return name.find(".tmp") != std::string::npos || name == "save.journal";
    });
  }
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

constexpr int KILLED = 7;

// The batch committed by a child process that is ended (as by kill -9: nothing of it runs
// after) after its n-th write that reaches the disk: KILLED, or 0 when the batch needed
// fewer writes and was committed, 1 when it failed.
int commit_killed_after_write(const std::vector<platform::BatchFile>& files, const std::string& journal,
                              int deadly) {
  const pid_t pid = fork();
  if (pid == 0) {
    int writes = 0;
    platform::BatchFailure failure;
    platform::BatchProbe probe;
    probe.after_each_write = [&] {
      if (++writes == deadly) _exit(KILLED);
    };
    _exit(platform::commit_batch(files, journal, failure, probe) ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The writer is ended after its n-th write that reaches the disk, for every n; the next
// start finishes or drops what it finds. The files are then all old or all new, and
// nothing else is left.
TEST(BatchCommit, DeathAfterAnyWriteLeavesEveryFileOldOrEveryFileNew) {
  std::map<std::string, int> seen;
  for (int deadly = 1;; ++deadly) {
    Scene scene;
    const int status = commit_killed_after_write(scene.batch(), scene.journal, deadly);
    ASSERT_TRUE(status == 0 || status == KILLED) << status;
    const bool finished = status == 0;

    platform::BatchFailure failure;
    const platform::JournalRecovery recovery = platform::recover_batch_journal(scene.journal, failure);
    EXPECT_NE(platform::JournalRecovery::Failed, recovery) << failure.step << " " << failure.path;
    platform::remove_abandoned_temporaries(scene.dir.path());
    const std::string state = scene.state();
    EXPECT_NE("mixed", state) << "death after write " << deadly;
    EXPECT_TRUE(scene.only_files()) << "death after write " << deadly << ": " << ::testing::PrintToString(scene.names());
    ++seen[state];
    if (finished) break;
  }
  // Three temporaries, their folder synced, the journal, four renames and removals, the
  // journal's removal.
  EXPECT_EQ(4, seen["old"]) << "before the journal is in place";
  EXPECT_EQ(7, seen["new"]) << "from the journal on, and the whole batch";
}

// A call to the system a batch makes, as the probe hears it: its step and its file's name.
struct Call {
  std::string step, name;
};

std::vector<Call> calls_of_a_batch() {
  Scene scene;
  std::vector<Call> calls;
  platform::BatchProbe probe;
  probe.fault = [&](const char* step, const std::string& path) {
    calls.push_back({step, path == scene.dir.path() ? "the folder" : path.substr(path.rfind('/') + 1)});
    return 0;
  };
  platform::BatchFailure failure;
  EXPECT_TRUE(platform::commit_batch(scene.batch(), scene.journal, failure, probe));
  return calls;
}

// The n-th call (from 0) fails with the error, once.
platform::BatchProbe failing_call(size_t n, int error) {
  auto count = std::make_shared<size_t>(0);
  platform::BatchProbe probe;
  probe.fault = [count, n, error](const char*, const std::string&) { return (*count)++ == n ? error : 0; };
  return probe;
}

// The batch after one whose call failed, killed (as by kill -9) after its n-th write that
// reaches the disk, for every n, each time in a scene where that call failed anew: the
// start finds every file as one batch left them, and nothing else. Done once for each
// state of the folder a failure leaves.
void expect_the_next_batch_old_or_new_wherever_it_dies(size_t failing, int error) {
  for (int deadly = 1;; ++deadly) {
    SCOPED_TRACE("the next batch killed after its write " + std::to_string(deadly));
    Scene scene;
    platform::BatchFailure failure;
    platform::commit_batch(scene.batch(), scene.journal, failure, failing_call(failing, error));
    const int status = commit_killed_after_write(scene.newer_batch(), scene.journal, deadly);
    ASSERT_TRUE(status == 0 || status == KILLED) << "the batch after the failed one: " << status;
    const platform::JournalRecovery recovery = platform::recover_batch_journal(scene.journal, failure);
    EXPECT_NE(platform::JournalRecovery::Failed, recovery) << failure.step << " " << failure.path;
    platform::remove_abandoned_temporaries(scene.dir.path());
    EXPECT_NE("mixed", scene.state());
    EXPECT_TRUE(scene.only_files()) << ::testing::PrintToString(scene.names());
    if (status != KILLED) break;
  }
}

// Each call to the system a batch makes fails once, with EIO and with EMFILE (a failing
// disk, a full table of open files), the disk sound again afterwards. The failure names the
// error; the next batch lands whole; a start right after the failure (the server killed)
// finds every file old, or new exactly when a journal stood, which it finishes and says
// so; and a kill at any write of the next batch leaves the files as one batch left them.
TEST(BatchCommit, ACallThatFailsOnceCostsNoLaterBatchAndLeavesTheFilesOldOrNew) {
  const std::vector<Call> calls = calls_of_a_batch();
  std::set<std::string> steps;
  for (const Call& c : calls) steps.insert(c.step);
  EXPECT_EQ((std::set<std::string>{"folder open", "folder sync", "journal open", "journal read", "journal remove",
                                   "journal rename", "journal sync", "journal write", "remove", "rename",
                                   "temporary open", "temporary sync", "temporary write"}),
            steps);
  std::set<std::string> states_left;
  for (size_t n = 0; n < calls.size(); ++n) {
    for (const int error : {EIO, EMFILE}) {
      SCOPED_TRACE(calls[n].step + " of " + calls[n].name + " (call " + std::to_string(n + 1) + ") failing with " +
                   std::strerror(error));
      {
        Scene scene;
        platform::BatchFailure failure;
        const bool committed =
            platform::commit_batch(scene.batch(), scene.journal, failure, failing_call(n, error));
        EXPECT_EQ(n + 2 >= calls.size(), committed) << "only the last folder sync may fail: the journal is gone";
        if (!committed) EXPECT_EQ(error, failure.error) << failure.step << " " << failure.path;
        ASSERT_TRUE(platform::commit_batch(scene.newer_batch(), scene.journal, failure))
            << failure.step << " " << failure.path << " " << std::strerror(failure.error);
        EXPECT_EQ("newer", scene.state());
        EXPECT_TRUE(scene.only_files()) << ::testing::PrintToString(scene.names());
      }
      {
        Scene scene;
        platform::BatchFailure failure;
        const bool committed =
            platform::commit_batch(scene.batch(), scene.journal, failure, failing_call(n, error));
        const bool journal_stood = platform::file_exists(scene.journal);
        const bool new_state_left = states_left.insert(scene.contents()).second;
        const platform::JournalRecovery recovery = platform::recover_batch_journal(scene.journal, failure);
        platform::remove_abandoned_temporaries(scene.dir.path());
        EXPECT_EQ(journal_stood ? platform::JournalRecovery::Finished : platform::JournalRecovery::None, recovery)
            << failure.step << " " << failure.path;
        EXPECT_EQ(committed || journal_stood ? "new" : "old", scene.state());
        EXPECT_TRUE(scene.only_files()) << ::testing::PrintToString(scene.names());
        if (new_state_left) expect_the_next_batch_old_or_new_wherever_it_dies(n, error);
      }
    }
  }
  // Nothing left, a journal with every temporary, with fewer and with none (the first
  // rename, the removal or the last rename failed, or the folder sync after them), and the
  // batch done.
  EXPECT_EQ(7u, states_left.size()) << ::testing::PrintToString(states_left);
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

// A journal of which nothing was put in place (its first rename did not happen) and whose
// new content is partly gone (a temporary removed by hand, or every one of them, as a server
// that dropped them after a failed folder sync left it) cannot be finished: it is dropped
// with the temporaries left, and every file is as the batch before it left it.
TEST(BatchCommit, AJournalOfWhichNothingWasPutInPlaceIsDroppedWhenItsContentIsGone) {
  for (const bool every_temporary : {false, true}) {
    SCOPED_TRACE(every_temporary ? "every temporary gone" : "the keg's temporary gone");
    Scene scene;
    int renames = 0;
    platform::BatchProbe probe;
    probe.fault = [&](const char* step, const std::string&) {
      return std::string(step) == "rename" && ++renames == 1 ? EIO : 0;
    };
    platform::BatchFailure failure;
    ASSERT_FALSE(platform::commit_batch(scene.batch(), scene.journal, failure, probe));
    ASSERT_EQ("rename", failure.step);
    for (const std::string& n : scene.names())
      if (n.find(".tmp") != std::string::npos && (every_temporary || n.rfind("keg.txt", 0) == 0))
        ::unlink(scene.dir.file(n).c_str());
    EXPECT_EQ(platform::JournalRecovery::NotBegun, platform::recover_batch_journal(scene.journal, failure));
    EXPECT_EQ(scene.dir.file(every_temporary ? "anna.plr" : "keg.txt"), failure.path) << "the first file lost";
    EXPECT_EQ("old", scene.state());
    EXPECT_TRUE(scene.only_files()) << ::testing::PrintToString(scene.names());
  }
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
