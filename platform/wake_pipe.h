#pragma once
// A pipe that wakes a thread resting in poll(): another thread, or a signal handler,
// writes a byte to it, and the rester drains them once awake. Writing never blocks: a
// pipe that is full already wakes whoever waits on it.
#include <initializer_list>

namespace platform {

class WakePipe {
 public:
  WakePipe() = default;
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  ~WakePipe();

  // Makes the pipe once (both ends non-blocking, close-on-exec); false when it cannot.
  bool open();
  // Safe in a signal handler and from any thread; nothing before open().
  void notify() const;
  // Reads away every byte written so far.
  void drain() const;
  // The end to wait on, or -1 before open().
  int fd() const { return read_fd_; }

 private:
  int read_fd_ = -1, write_fd_ = -1;
};

// Waits up to `ms` milliseconds for one of the descriptors to have bytes to read (or its
// peer's close); negative descriptors are passed over. True when one has.
bool wait_readable_any(std::initializer_list<int> fds, int ms);

}  // namespace platform
