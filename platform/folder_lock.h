#pragma once
// A folder that one process at a time may work in: the process holds an advisory kernel
// lock on a file there (an open-file-description lock) for as long as it keeps the lock
// object. The kernel lets the lock go when the process ends, however it ends, so a killed
// holder never leaves the folder taken; the file is never closed by another of the
// holder's files, nor inherited by a program the holder starts. What the file holds (the
// holder's process id) is for people only: the kernel's lock decides.
#include <sys/types.h>

#include <string>

namespace platform {

class FolderLock {
 public:
  enum class Outcome { TAKEN, HELD_ELSEWHERE, FAILED };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on the file at `path` (made when missing) and writes this process's id
  // into it. HELD_ELSEWHERE when another holds it: the file is left exactly as it was.
  // FAILED (errno set) when the file cannot be opened or locked.
  Outcome take(const std::string& path);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Whether some holder has the lock on the file at `path` now, asked without taking it;
// false when the file is missing or cannot be asked.
bool folder_lock_taken(const std::string& path);

// The process id the lock file names, 0 when it names none (for the messages only).
pid_t folder_lock_holder_named(const std::string& path);

}  // namespace platform
