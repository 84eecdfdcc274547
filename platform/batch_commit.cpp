#include "platform/batch_commit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/textfile.h"

namespace platform {

namespace {

// Version 2 names each temporary's size and hash, so that start-up can tell a temporary
// renamed already from one that was lost; version 1 journals (older servers) are still read.
constexpr std::string_view JOURNAL_HEAD = "save batch 2\n";
constexpr std::string_view JOURNAL_HEAD_V1 = "save batch 1\n";
constexpr std::string_view END_MARK = "end ";

// FNV-1a, 64 bits: enough to tell a file's content from the one it replaced.
struct ContentHash {
  uint64_t value = 14695981039346656037ull;
  void add(std::string_view text) {
    for (const char c : text) {
      value ^= static_cast<unsigned char>(c);
      value *= 1099511628211ull;
    }
  }
};

std::string hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The calls to the system a batch makes, each asked of the probe first: a test's fault
// stands in for the call, with its error in errno.
class Disk {
 public:
  explicit Disk(const BatchProbe& probe) : probe_(probe) {}

  void wrote() const {
    if (probe_.after_each_write) probe_.after_each_write();
  }
  int make_temporary(std::string& templ, const char* step, const std::string& path) const {
    return faulted(step, path) ? -1 : ::mkstemp(templ.data());
  }
  bool write_all(int fd, std::string_view text, const char* step, const std::string& path) const {
    if (faulted(step, path)) return false;
    while (!text.empty()) {
      const ssize_t n = ::write(fd, text.data(), text.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  bool sync(int fd, const char* step, const std::string& path) const {
    return !faulted(step, path) && ::fsync(fd) == 0;
  }
  bool sync_folder(const std::string& folder) const {
    if (faulted("folder open", folder)) return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = sync(fd, "folder sync", folder);
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
  }
  bool rename(const std::string& from, const std::string& to, const char* step) const {
    return !faulted(step, to) && ::rename(from.c_str(), to.c_str()) == 0;
  }
  // The file's content; nothing with errno set (ENOENT: there is none).
  std::optional<std::string> read(const std::string& path, const char* step) const {
    if (faulted(step, path)) return std::nullopt;
    errno = 0;
    std::optional<std::string> text = read_binary_file(path);
    if (!text && errno == 0) errno = EIO;
    return text;
  }
  // Gone afterwards (it may have been gone before).
  bool remove(const std::string& path, const char* step) const {
    return !faulted(step, path) && (::unlink(path.c_str()) == 0 || errno == ENOENT);
  }

 private:
  bool faulted(const char* step, const std::string& path) const {
    if (!probe_.fault) return false;
    const int error = probe_.fault(step, path);
    if (error == 0) return false;
    errno = error;
    return true;
  }

  const BatchProbe& probe_;
};

// A temporary beside its file, open, locked (so that no sweep takes it while the batch
// lives) and holding the whole content, synced.
struct Temporary {
  std::string path;
  int fd = -1;
  uint64_t size = 0;
  uint64_t hash = 0;
};

class Batch {
 public:
  Batch(BatchFailure& failure, const Disk& disk) : failure_(failure), disk_(disk) {}
  ~Batch() {
    // Temporaries not renamed (a failure before the journal) go; the locks end with them.
    for (Temporary& t : temps_) {
      if (!keep_ && !t.path.empty()) ::unlink(t.path.c_str());
      if (t.fd >= 0) ::close(t.fd);
    }
  }

  bool fail(const std::string& path, const char* step, int error = errno) {
    failure_ = {path, error, step};
    return false;
  }

  bool write_temporary(const BatchFile& f) {
    Temporary t;
    std::string templ = f.path + ".tmpXXXXXX";
    t.fd = disk_.make_temporary(templ, "temporary open", f.path);
    if (t.fd < 0) return fail(f.path, "temporary");
    t.path = templ;
    temps_.push_back(t);
    ::flock(t.fd, LOCK_EX);
    ::fchmod(t.fd, replacement_mode(f.path, f.private_file));
    ContentHash hash;
    Temporary& kept = temps_.back();
    for (const TextPart& part : f.parts) {
      if (!part) continue;
      if (!disk_.write_all(t.fd, *part, "temporary write", f.path)) return fail(f.path, "write");
      hash.add(*part);
      kept.size += part->size();
    }
    kept.hash = hash.value;
    if (!disk_.sync(t.fd, "temporary sync", f.path)) return fail(f.path, "sync");
    disk_.wrote();
    return true;
  }

  // The temporaries' names on disk before the journal names them: after a power loss a
  // temporary the journal names is then either there or renamed, never lost.
  bool sync_temporaries_folders() {
    std::set<std::string> folders;
    for (const Temporary& t : temps_) folders.insert(folder_of(t.path));
    for (const std::string& folder : folders)
      if (!disk_.sync_folder(folder)) return fail(folder, "sync");
    if (!folders.empty()) disk_.wrote();
    return true;
  }

  // The journal, whole, in place.
  bool write_journal(const std::vector<BatchFile>& files, const std::string& journal) {
    std::string text(JOURNAL_HEAD);
    size_t temp = 0;
    for (const BatchFile& f : files) {
      if (f.remove) {
        text += "D " + f.path + "\n";
      } else {
        const Temporary& t = temps_[temp++];
        text += "R " + t.path + "\t" + f.path + "\t" + std::to_string(t.size) + "\t" + hex(t.hash) + "\n";
      }
    }
    text += std::string(END_MARK) + std::to_string(files.size()) + "\n";
    std::string templ = journal + ".tmpXXXXXX";
    const int fd = disk_.make_temporary(templ, "journal open", journal);
    if (fd < 0) return fail(journal, "journal");
    const bool written = disk_.write_all(fd, text, "journal write", journal) && disk_.sync(fd, "journal sync", journal);
    const int error = errno;
    ::close(fd);
    if (!written || !disk_.rename(templ, journal, "journal rename")) {
      const int rename_error = written ? errno : error;
      ::unlink(templ.c_str());
      return fail(journal, "journal", rename_error);
    }
    // From here on the batch is decided, whatever fails: its temporaries stay for whoever
    // reads the journal next (the next batch, or start-up) to put in place. Removed, they
    // would leave a journal that no one could finish.
    keep_ = true;
    if (!disk_.sync_folder(folder_of(journal))) return fail(journal, "journal");
    disk_.wrote();
    return true;
  }

  bool put_in_place(const std::vector<BatchFile>& files) {
    std::set<std::string> folders;
    size_t temp = 0;
    for (const BatchFile& f : files) {
      folders.insert(folder_of(f.path));
      if (f.remove) {
        if (!disk_.remove(f.path, "remove")) return fail(f.path, "remove");
      } else {
        Temporary& t = temps_[temp++];
        if (!disk_.rename(t.path, f.path, "rename")) return fail(f.path, "rename");
        t.path.clear();
        report_replacement(f.path);
      }
      disk_.wrote();
    }
    for (const std::string& folder : folders)
      if (!disk_.sync_folder(folder)) return fail(folder, "rename");
    return true;
  }

 private:
  BatchFailure& failure_;
  const Disk& disk_;
  std::vector<Temporary> temps_;
  bool keep_ = false;
};

bool has_journal_breaking_byte(const std::string& path) {
  return path.empty() || path.find_first_of("\n\t") != std::string::npos;
}

struct JournalEntry {
  bool remove = false;
  std::string temp, target;
  bool checked = false;  // size and hash known (version 2)
  uint64_t size = 0, hash = 0;
};

// "<size>\t<hash>" of a version 2 entry.
bool read_size_and_hash(std::string_view text, JournalEntry& e) {
  const size_t tab = text.find('\t');
  if (tab == std::string_view::npos || tab == 0 || text.size() - tab - 1 != 16) return false;
  uint64_t size = 0;
  for (const char c : text.substr(0, tab)) {
    if (c < '0' || c > '9' || size > (UINT64_MAX - 9) / 10) return false;
    size = size * 10 + static_cast<uint64_t>(c - '0');
  }
  uint64_t hash = 0;
  for (const char c : text.substr(tab + 1)) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    hash = hash << 4 | static_cast<uint64_t>(digit);
  }
  e.checked = true;
  e.size = size;
  e.hash = hash;
  return true;
}

// The entries of a whole journal; false when it is not whole.
bool read_journal(std::string_view text, std::vector<JournalEntry>& out) {
  const bool v2 = text.substr(0, JOURNAL_HEAD.size()) == JOURNAL_HEAD;
  if (!v2 && text.substr(0, JOURNAL_HEAD_V1.size()) != JOURNAL_HEAD_V1) return false;
  text.remove_prefix(JOURNAL_HEAD.size());
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.substr(0, END_MARK.size()) == END_MARK)
      return text.empty() && line.substr(END_MARK.size()) == std::to_string(out.size());
    JournalEntry e;
    if (line.substr(0, 2) == "D ") {
      e.remove = true;
      e.target = line.substr(2);
    } else if (line.substr(0, 2) == "R ") {
      const size_t tab = line.find('\t');
      if (tab == std::string_view::npos) return false;
      e.temp = line.substr(2, tab - 2);
      const std::string_view rest = line.substr(tab + 1);
      if (v2) {
        const size_t end_of_target = rest.find('\t');
        if (end_of_target == std::string_view::npos || !read_size_and_hash(rest.substr(end_of_target + 1), e))
          return false;
        e.target = rest.substr(0, end_of_target);
      } else {
        e.target = rest;
      }
    } else {
      return false;
    }
    if (e.target.empty() || (!e.remove && e.temp.empty())) return false;
    out.push_back(std::move(e));
  }
  return false;
}

// What became of a journal's entry, as far as the disk tells.
enum class EntryState {
  waiting,     // its temporary is there, or its file to remove: not done
  maybe_done,  // renamed (its file holds its content) or removed, or unchanged
  lost,        // its temporary is gone and its file does not hold its content
  unknown      // the disk did not answer: nothing can be decided
};

EntryState state_of(const JournalEntry& e, int& error) {
  const std::string& there = e.remove ? e.target : e.temp;
  if (::access(there.c_str(), F_OK) == 0) return EntryState::waiting;
  error = errno;
  if (error != ENOENT) return EntryState::unknown;
  if (e.remove || !e.checked) return EntryState::maybe_done;  // a version 1 journal cannot tell
  errno = 0;
  const std::optional<std::string> text = read_binary_file(e.target);
  if (!text) {
    error = errno;
    return error == ENOENT ? EntryState::lost : EntryState::unknown;
  }
  ContentHash hash;
  hash.add(*text);
  return text->size() == e.size && hash.value == e.hash ? EntryState::maybe_done : EntryState::lost;
}

// Finishes the whole journal's renames and removals. A journal whose new content is partly
// gone is not put in place any further: when nothing of it was, it is dropped (the files
// are as the batch before it left them); otherwise it stays, failed "missing".
JournalRecovery finish_journal(const std::vector<JournalEntry>& entries, const std::string& journal,
                               BatchFailure& failure, const Disk& disk) {
  std::vector<EntryState> states;
  for (const JournalEntry& e : entries) {
    int error = 0;
    states.push_back(state_of(e, error));
    if (states.back() == EntryState::unknown) {
      failure = {e.target, error, "journal"};
      return JournalRecovery::Failed;
    }
  }
  const auto lost = std::find(states.begin(), states.end(), EntryState::lost);
  if (lost != states.end()) {
    failure = {entries[static_cast<size_t>(lost - states.begin())].target, ENOENT, "missing"};
    // Renames and removals go in the journal's order: when its first did not happen, none did.
    if (states.front() == EntryState::maybe_done) return JournalRecovery::Failed;
    if (!disk.remove(journal, "journal remove")) {
      failure = {journal, errno, "remove"};
      return JournalRecovery::Failed;
    }
    for (const JournalEntry& e : entries)
      if (!e.remove) ::unlink(e.temp.c_str());
    disk.sync_folder(folder_of(journal));
    return JournalRecovery::NotBegun;
  }
  std::set<std::string> folders;
  for (size_t i = 0; i < entries.size(); ++i) {
    const JournalEntry& e = entries[i];
    folders.insert(folder_of(e.target));
    if (states[i] != EntryState::waiting) continue;
    const bool done = e.remove ? disk.remove(e.target, "remove") : disk.rename(e.temp, e.target, "rename");
    if (!done) {
      failure = {e.target, errno, e.remove ? "remove" : "rename"};
      return JournalRecovery::Failed;
    }
    disk.wrote();
  }
  // On disk before the journal goes, or the journal stays for the next try.
  for (const std::string& folder : folders)
    if (!disk.sync_folder(folder)) {
      failure = {folder, errno, "rename"};
      return JournalRecovery::Failed;
    }
  if (!disk.remove(journal, "journal remove")) {
    failure = {journal, errno, "remove"};
    return JournalRecovery::Failed;
  }
  disk.wrote();
  disk.sync_folder(folder_of(journal));
  return JournalRecovery::Finished;
}

}  // namespace

std::string joined_text(const std::vector<TextPart>& parts) {
  size_t size = 0;
  for (const TextPart& p : parts)
    if (p) size += p->size();
  std::string out;
  out.reserve(size);
  for (const TextPart& p : parts)
    if (p) out += *p;
  return out;
}

bool commit_batch(const std::vector<BatchFile>& files, const std::string& journal_path, BatchFailure& failure,
                  const BatchProbe& probe) {
  failure = {};
  const Disk disk(probe);
  Batch batch(failure, disk);
  for (const BatchFile& f : files)
    if (has_journal_breaking_byte(f.path)) return batch.fail(f.path, "temporary", EINVAL);
  // A journal left standing by an earlier batch (it failed once its journal was in place)
  // is that batch decided and perhaps half put in place: it is finished before anything
  // new is written, and while it cannot be, nothing is. Dropping it would leave its batch
  // half applied for good.
  BatchFailure earlier;
  const JournalRecovery standing = recover_batch_journal(journal_path, earlier, probe);
  if (standing == JournalRecovery::Failed) {
    failure = earlier;
    failure.step = "journal";
    return false;
  }
  for (const BatchFile& f : files)
    if (!f.remove && !batch.write_temporary(f)) return false;
  if (!batch.sync_temporaries_folders()) return false;
  if (!batch.write_journal(files, journal_path)) return false;
  if (!batch.put_in_place(files)) return false;
  if (!disk.remove(journal_path, "journal remove")) return batch.fail(journal_path, "remove");
  disk.wrote();
  // Left undone, a power loss brings the journal back: its files hold its content, so the
  // next start finds it finished.
  disk.sync_folder(folder_of(journal_path));
  return true;
}

JournalRecovery recover_batch_journal(const std::string& journal_path, BatchFailure& failure,
                                      const BatchProbe& probe) {
  failure = {};
  const Disk disk(probe);
  const std::optional<std::string> text = disk.read(journal_path, "journal read");
  if (!text) {
    if (errno == ENOENT) return JournalRecovery::None;
    // Not known to be absent: taken for none, a standing batch would be dropped.
    failure = {journal_path, errno, "journal"};
    return JournalRecovery::Failed;
  }
  std::vector<JournalEntry> entries;
  if (!read_journal(*text, entries)) {
    ::unlink(journal_path.c_str());
    return JournalRecovery::Discarded;
  }
  return finish_journal(entries, journal_path, failure, disk);
}

}  // namespace platform
