/*
 * Keeps the newest content of files not yet committed in one map behind one mutex. While the store
 * is open, saves and removals replace the path's entry, and reads look there before the disk. The
 * owner calls take_state_batch, writes the batch without the lock held, and reports through
 * state_batch_done, which releases the entries that were not replaced meanwhile. Closed, the map
 * is empty and the calls go to the disk.
 */
#include "platform/state_store.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/gcc_false_alarms.h"
#include "platform/textfile.h"

namespace platform {

namespace {

struct Entry {
  std::vector<TextPart> parts;
  bool remove = false;
  bool private_file = false;
  // Compared by state_batch_done to tell whether the content was replaced while its batch was
  // being written.
  uint64_t version = 0;
  // False once committed; only a kept entry stays in the map like that.
  bool waiting = true;
  // Kept after its commit, for the comparison of save_state_file's `unless_unchanged`.
  bool kept = false;
};

struct Store {
  std::mutex mutex;
  bool open = false;
  // Not reset on closing, so a batch taken before it cannot match an entry made after reopening.
  uint64_t versions = 0;
  std::map<std::string, Entry> entries;  // by path
};

Store& store() {
  static Store s;
  return s;
}

// The caller holds the mutex. The whole entry is replaced, so after a save and a removal just the
// removal waits.
void put(Store& s, const std::string& path, Entry e) {
  e.version = ++s.versions;
  e.waiting = true;
  s.entries[path] = std::move(e);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void open_state_store() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.open = true;
}

void close_state_store() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.open = false;
  s.entries.clear();
}

bool state_store_open() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.open;
}

bool save_state_file(const std::string& path, std::string content, bool private_file, bool unless_unchanged) {
  Store& s = store();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.open) {
      auto found = s.entries.find(path);
      // Compares with the entry in the store, waiting or kept; a content held in several parts
      // never matches and is stored anew.
      if (unless_unchanged && found != s.entries.end() && !found->second.remove &&
          found->second.parts.size() == 1 && *found->second.parts[0] == content)
        return true;
      Entry e;
      e.parts.push_back(std::make_shared<const std::string>(std::move(content)));
      e.private_file = private_file;
      e.kept = unless_unchanged;
      put(s, path, std::move(e));
      return true;
    }
  }
  // The content is still whole here, as it is moved from only in the open branch.
  return write_file_atomically(path, content, private_file);
}

bool save_state_parts(const std::string& path, std::vector<TextPart> parts) {
  Store& s = store();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.open) {
      Entry e;
      e.parts = std::move(parts);
      put(s, path, std::move(e));
      return true;
    }
  }
  return write_file_atomically(path, joined_text(parts));
}

bool remove_state_file(const std::string& path) {
  Store& s = store();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.open) {
      Entry e;
      e.remove = true;
      put(s, path, std::move(e));
      return true;
    }
  }
  // A save still being written must not bring the file back.
  wait_for_pending_writes();
  // The result is not looked at: a file that was missing already counts as removed.
  std::remove(path.c_str());
  return !file_exists(path);
}

std::optional<std::string> read_state_file(const std::string& path, int* error) {
  Store& s = store();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.entries.find(path);
    if (found != s.entries.end()) {
      if (!found->second.remove) return joined_text(found->second.parts);
      if (error) *error = ENOENT;
      return std::nullopt;
    }
  }
  return read_binary_file(path, SIZE_MAX, error);
}

bool state_file_exists(const std::string& path) {
  Store& s = store();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.entries.find(path);
    if (found != s.entries.end()) return !found->second.remove;
  }
  return file_exists(path);
}

bool state_file_in_store(const std::string& path) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.entries.count(path) != 0;
}

// Folders are compared exactly, file names in lower case: "save/" and "BOB" find a waiting
// "save/Bob". Of several matches the first in path order is returned.
std::optional<std::string> waiting_state_path_ignoring_case(const std::string& folder, const std::string& name) {
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
  if (dir.empty()) dir = ".";
  DREL_GCC_STRING_COPY_ALARM_ON
  const std::string wanted = lower(name);
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& [path, e] : s.entries) {
    // A kept entry that was committed is on disk already, and a removal is no file.
    if (!e.waiting || e.remove) continue;
    const size_t slash = path.rfind('/');
    const std::string entry_dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string entry_name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (entry_dir == dir && lower(entry_name) == wanted) return path;
  }
  return std::nullopt;
}

bool state_files_waiting() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& [path, e] : s.entries)
    if (e.waiting) return true;
  return false;
}

// The entries stay in the store until state_batch_done, so readers still find them while the batch
// is written. The lists files and versions run in step, by index.
StateBatch take_state_batch() {
  StateBatch batch;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& [path, e] : s.entries) {
    if (!e.waiting) continue;
    batch.files.push_back({path, e.parts, e.remove, e.private_file});
    batch.versions.push_back(e.version);
  }
  return batch;
}

std::vector<std::string> state_batch_done(const StateBatch& batch, bool committed) {
  std::vector<std::string> done;
  if (!committed) return done;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (size_t i = 0; i < batch.files.size(); ++i) {
    auto found = s.entries.find(batch.files[i].path);
    // Say the batch took version 5 and a save during the write made 6: the entry stays waiting and
    // its path is not reported.
    if (found == s.entries.end() || found->second.version != batch.versions[i]) continue;
    done.push_back(found->first);
    if (found->second.kept && !found->second.remove)
      found->second.waiting = false;
    else
      s.entries.erase(found);
  }
  return done;
}

std::vector<std::string> waiting_state_paths() {
  std::vector<std::string> out;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& [path, e] : s.entries)
    if (e.waiting) out.push_back(path);
  return out;
}

}  // namespace platform
