#pragma once
// Files the programs rewrite are written to a temporary file in the same folder and
// renamed over the old one, so a crash or a full disk never leaves a half-written file.
// Temporaries that a killed writer left beside a target ("NAME.tmpXXXXXX", unlocked and
// older than a minute) are removed when that target is next written.
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// A file's new content, to be put in place later by whoever holds it.
struct PendingFile {
  std::string path;
  std::string content;
  bool private_file = false;
};

// While a capture is open on a thread, AtomicFile and write_file_atomically on that thread
// touch no file: each commit adds the path and the content to the capture, in order, and
// reports success. What can be written elsewhere later is thus gathered quickly now.
class WriteCapture {
 public:
  WriteCapture();
  ~WriteCapture();
  WriteCapture(const WriteCapture&) = delete;
  WriteCapture& operator=(const WriteCapture&) = delete;

  void add(PendingFile file) { files_.push_back(std::move(file)); }
  std::vector<PendingFile> take() { return std::move(files_); }

 private:
  std::vector<PendingFile> files_;
  WriteCapture* outer_;
};

// The capture open on this thread, or null.
WriteCapture* current_write_capture();

// Files gathered by a capture may still be on their way to the disk. Every file replaced
// or removed outside a capture first waits for them (through the gate their writer
// installs), so that an older content never lands over a newer one or brings back a
// file that was removed.
void set_pending_writes_gate(void (*gate)());
void wait_for_pending_writes();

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
  // Flushes, syncs and renames the temporary over the target. False leaves the target as it
  // was, with errno (and error()) saying why.
  bool commit();
  // The system's error number of the first step that failed (opening the temporary, then
  // the commit's); 0 while none did.
  int error() const { return error_; }

 private:
  std::string path_;
  std::string temp_;
  FILE* file_ = nullptr;
  bool private_ = false;
  int error_ = 0;
  // In a capture: the capture, and the memory stream the content is gathered in.
  WriteCapture* capture_ = nullptr;
  char* captured_ = nullptr;
  size_t captured_size_ = 0;
};

// Whether a file name is that of a temporary beside some target ("NAME.tmpXXXXXX"), which
// readers of a whole folder pass over.
bool is_atomic_temporary(const std::string& name);

// The temporaries of the folder that no writer holds any more, whatever their age: what
// writers killed before their rename left. Start-up calls it before any writer runs; the
// number removed.
int remove_abandoned_temporaries(const std::string& folder);

// The permissions a replacement of `path` gets: the old file's, 0600 for a private file,
// or those of a new file under the umask.
unsigned replacement_mode(const std::string& path, bool private_file);

// Called with the path each time a file is put in place on this thread or another (a
// direct replacement or a batch's rename); null for none. The program that installs it
// tells from it where its files are written.
void set_replacement_observer(void (*observer)(const std::string& path));
void report_replacement(const std::string& path);

// Writes `content` to `path` atomically. False (the old file unchanged, errno saying why) on
// failure.
bool write_file_atomically(const std::string& path, const std::string& content, bool private_file = false);

}  // namespace platform
