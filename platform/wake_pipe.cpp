/*
 * Wakes a thread resting in poll() through a non-blocking pipe: open() comes first, notify()
 * writes a byte, and the rester calls drain(), or its next poll returns at once.
 */
#include "platform/wake_pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

WakePipe::~WakePipe() {
  if (read_fd_ >= 0) ::close(read_fd_);
  if (write_fd_ >= 0) ::close(write_fd_);
}

bool WakePipe::open() {
  if (read_fd_ >= 0) return true;
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  read_fd_ = ends[0];
  write_fd_ = ends[1];
  return true;
}

void WakePipe::notify() const {
  if (write_fd_ < 0) return;
  // A signal handler may interrupt code that is about to read errno, so the value is put back.
  const int saved = errno;
  const char byte = 1;
  // A full pipe refuses the byte: it wakes the rester all the same.
  [[maybe_unused]] const ssize_t n = ::write(write_fd_, &byte, 1);
  errno = saved;
}

void WakePipe::drain() const {
  if (read_fd_ < 0) return;
  char bytes[256];
  // The end is non-blocking, so an empty pipe ends the loop instead of holding the thread.
  while (::read(read_fd_, bytes, sizeof bytes) > 0) {
  }
}

bool wait_readable_any(std::initializer_list<int> fds, int ms) {
  pollfd polled[4];
  nfds_t n = 0;
  for (int fd : fds)
    if (fd >= 0 && n < 4) polled[n++] = pollfd{fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(polled, n, ms);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

}  // namespace platform
