#pragma once
// Several files replaced together, all or none, whenever the process dies. Every new
// content is first written and synced to a temporary beside its file, and the folders
// holding the temporaries are synced; then a journal naming each temporary and its file
// (with the size and hash of its content), and each file to remove, is written, synced and
// renamed into place; then each temporary is renamed over its file, each removal done,
// the folders synced and the journal removed. Death before the journal is in place leaves
// every file old (the temporaries are leftovers that start-up removes); death after it
// leaves a journal that start-up finishes, so that every file is new. A journal that
// stands when a batch begins (an earlier batch that failed once its journal was in place)
// is finished first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A piece of a file's content. A file may be handed over in pieces that the writer joins,
// so that whoever prepares it need not copy what did not change.
using TextPart = std::shared_ptr<const std::string>;

// One file of a batch: its new content, or its removal.
struct BatchFile {
  std::string path;
  std::vector<TextPart> parts;
  bool remove = false;
  bool private_file = false;  // readable and writable by the owner only
};

// Why a batch was not committed: the file, the system's error number and the step.
struct BatchFailure {
  std::string path;
  int error = 0;
  std::string step;  // "temporary", "write", "sync", "journal", "rename", "remove"
};

// A test's hands in a batch. `fault` is asked before each call the batch makes to the
// system, with the step's name and its path: an error number makes that call fail with it,
// as a failing disk or a full table of open files would, and 0 lets it run. The steps:
// "temporary open", "temporary write", "temporary sync" (each file's temporary), "folder
// open", "folder sync" (each folder synced), "journal open", "journal write", "journal
// sync", "journal rename", "rename" and "remove" (each file put in place, also when a
// journal is finished) and "journal remove". `after_each_write` is called after each step
// that reaches the disk: a test ends the process there to see what a crash leaves.
struct BatchProbe {
  std::function<int(const char* step, const std::string& path)> fault;
  std::function<void()> after_each_write;
};

// Commits the batch. False, with the reason, when it could not be: then every file is as
// it was before, unless the failure came once the journal was in place. From then on the
// batch is decided: the journal and its temporaries stay, to be finished by the next batch
// or at start-up, whatever fails (`failure.step` then says "journal", "rename" or
// "remove"). A standing journal that cannot be finished fails the batch before it writes
// anything (`failure.step` "journal", with the earlier batch's path and error). A path
// holding a line break or a tab is refused.
bool commit_batch(const std::vector<BatchFile>& files, const std::string& journal_path, BatchFailure& failure,
                  const BatchProbe& probe = {});

enum class JournalRecovery {
  None,       // no journal
  Finished,   // a whole journal: its renames and removals are done, the journal gone
  Discarded,  // a journal that was not whole (it cannot be, unless damaged): removed
  NotBegun,   // a whole journal that cannot be finished (`failure.path` names a file whose
              // temporary is gone) and of which nothing was put in place: removed with its
              // temporaries, every file is as the batch before it left it
  Failed      // a whole journal that could not be finished: it stays. `failure.step` "missing":
              // a temporary is gone and its file does not hold its content (lost, not renamed),
              // while a file before it in the journal may hold its new content
};
// At start-up, before any file the batches write is read.
JournalRecovery recover_batch_journal(const std::string& journal_path, BatchFailure& failure,
                                      const BatchProbe& probe = {});

// The content joined.
std::string joined_text(const std::vector<TextPart>& parts);

}  // namespace platform
