#include "platform/batch_commit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool write_all(int fd, std::string_view text) {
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
  Batch(BatchFailure& failure, const std::function<void()>& after_each_write)
      : failure_(failure), after_(after_each_write) {}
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
  void wrote() {
    if (after_) after_();
  }

  bool write_temporary(const BatchFile& f) {
    Temporary t;
    std::string templ = f.path + ".tmpXXXXXX";
    t.fd = ::mkstemp(templ.data());
    if (t.fd < 0) return fail(f.path, "temporary");
    t.path = templ;
    temps_.push_back(t);
    ::flock(t.fd, LOCK_EX);
    ::fchmod(t.fd, replacement_mode(f.path, f.private_file));
    ContentHash hash;
    Temporary& kept = temps_.back();
    for (const TextPart& part : f.parts) {
      if (!part) continue;
      if (!write_all(t.fd, *part)) return fail(f.path, "write");
      hash.add(*part);
      kept.size += part->size();
    }
    kept.hash = hash.value;
    if (::fsync(t.fd) != 0) return fail(f.path, "sync");
    wrote();
    return true;
  }

  // The temporaries' names on disk before the journal names them: after a power loss a
  // temporary the journal names is then either there or renamed, never lost.
  bool sync_temporaries_folders() {
    std::set<std::string> folders;
    for (const Temporary& t : temps_) folders.insert(folder_of(t.path));
    for (const std::string& folder : folders)
      if (!sync_folder(folder)) return fail(folder, "sync");
    if (!folders.empty()) wrote();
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
    const int fd = ::mkstemp(templ.data());
    if (fd < 0) return fail(journal, "journal");
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written || ::rename(templ.c_str(), journal.c_str()) != 0) {
      const int rename_error = written ? errno : error;
      ::unlink(templ.c_str());
      return fail(journal, "journal", rename_error);
    }
    if (!sync_folder(folder_of(journal))) return fail(journal, "journal");
    keep_ = true;  // from here on the batch is decided: start-up finishes it
    wrote();
    return true;
  }

  bool put_in_place(const std::vector<BatchFile>& files) {
    std::set<std::string> folders;
    size_t temp = 0;
    for (const BatchFile& f : files) {
      folders.insert(folder_of(f.path));
      if (f.remove) {
        if (::unlink(f.path.c_str()) != 0 && errno != ENOENT) return fail(f.path, "remove");
      } else {
        Temporary& t = temps_[temp++];
        if (::rename(t.path.c_str(), f.path.c_str()) != 0) return fail(f.path, "rename");
        t.path.clear();
        report_replacement(f.path);
      }
      wrote();
    }
    for (const std::string& folder : folders)
      if (!sync_folder(folder)) return fail(folder, "rename");
    return true;
  }

 private:
  BatchFailure& failure_;
  const std::function<void()>& after_;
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

// Whether the file holds exactly the content the entry's temporary held: the rename took
// place.
bool holds_renamed_content(const JournalEntry& e) {
  if (!e.checked) return true;  // a version 1 journal cannot tell: a missing temporary was renamed
  const std::optional<std::string> text = read_binary_file(e.target);
  if (!text || text->size() != e.size) return false;
  ContentHash hash;
  hash.add(*text);
  return hash.value == e.hash;
}

// Finishes the whole journal's renames and removals; false (with the failure) when one
// cannot be done or a temporary is missing whose file does not hold its content.
bool finish_journal(const std::vector<JournalEntry>& entries, BatchFailure& failure) {
  std::set<std::string> folders;
  for (const JournalEntry& e : entries) {
    folders.insert(folder_of(e.target));
    if (e.remove) {
      if (::unlink(e.target.c_str()) != 0 && errno != ENOENT) {
        failure = {e.target, errno, "remove"};
        return false;
      }
      continue;
    }
    if (::access(e.temp.c_str(), F_OK) != 0) {
      // Gone: renamed already, unless the file does not hold what the temporary held.
      if (holds_renamed_content(e)) continue;
      failure = {e.target, ENOENT, "missing"};
      return false;
    }
    if (::rename(e.temp.c_str(), e.target.c_str()) != 0) {
      failure = {e.target, errno, "rename"};
      return false;
    }
  }
  for (const std::string& folder : folders) sync_folder(folder);
  return true;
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
                  const std::function<void()>& after_each_write) {
  failure = {};
  Batch batch(failure, after_each_write);
  for (const BatchFile& f : files)
    if (has_journal_breaking_byte(f.path)) return batch.fail(f.path, "temporary", EINVAL);
  // A journal left standing by an earlier batch (one of its renames failed) is that batch
  // half put in place: it is finished before anything new is written, and while it cannot
  // be, nothing is. Dropping it would leave its batch half applied for good.
  BatchFailure earlier;
  const JournalRecovery standing = recover_batch_journal(journal_path, earlier);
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
  if (::unlink(journal_path.c_str()) != 0) return batch.fail(journal_path, "remove");
  sync_folder(folder_of(journal_path));
  batch.wrote();
  return true;
}

JournalRecovery recover_batch_journal(const std::string& journal_path, BatchFailure& failure) {
  failure = {};
  const std::optional<std::string> text = read_binary_file(journal_path);
  if (!text) return JournalRecovery::None;
  std::vector<JournalEntry> entries;
  if (!read_journal(*text, entries)) {
    ::unlink(journal_path.c_str());
    return JournalRecovery::Discarded;
  }
  if (!finish_journal(entries, failure)) return JournalRecovery::Failed;
  if (::unlink(journal_path.c_str()) != 0) {
    failure = {journal_path, errno, "remove"};
    return JournalRecovery::Failed;
  }
  sync_folder(folder_of(journal_path));
  return JournalRecovery::Finished;
}

}  // namespace platform
