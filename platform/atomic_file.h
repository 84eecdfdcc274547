#pragma once
// Files the programs rewrite are written to a temporary file in the same folder and
// renamed over the old one, so a crash or a full disk never leaves a half-written file.
// Temporaries that a killed writer left beside a target ("NAME.tmpXXXXXX", unlocked and
// older than a minute) are removed when that target is next written.
#include <cstdio>
#include <string>

namespace platform {

class AtomicFile {
 public:
  // Opens a fresh temporary file beside `path`; ok() tells whether that worked. The
  // replacement keeps the old file's permissions, or with `private_file` is readable and
  // writable by the owner only (files that may hold passwords), from its first byte on.
  explicit AtomicFile(std::string path, bool binary = false, bool private_file = false);
  ~AtomicFile();  // discards the temporary file unless commit() succeeded
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  FILE* get() const { return file_; }
  // Flushes, syncs and renames the temporary over the target. False leaves the target as it was.
  bool commit();

 private:
  std::string path_;
  std::string temp_;
  FILE* file_ = nullptr;
};

// Whether a file name is that of a temporary beside some target ("NAME.tmpXXXXXX"), which
// readers of a whole folder pass over.
bool is_atomic_temporary(const std::string& name);

// Writes `content` to `path` atomically. False (and the old file unchanged) on failure.
bool write_file_atomically(const std::string& path, const std::string& content);

}  // namespace platform
