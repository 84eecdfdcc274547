#include "platform/whole_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

int error_or_eio() { return errno != 0 ? errno : EIO; }

// Cuts the file back to `size`, unless it grew by more than the `written` bytes of ours
// (another writer's record came behind them): that is left alone rather than cut.
bool take_back(int fd, off_t size, size_t written) {
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_size != size + static_cast<off_t>(written)) return false;
  return ::ftruncate(fd, size) == 0;
}

}  // namespace

int append_whole(const std::string& path, std::string_view bytes) {
  errno = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return error_or_eio();
  struct stat before {};
  const bool sized = ::fstat(fd, &before) == 0;
  size_t written = 0;
  int error = 0;
  while (written < bytes.size()) {
    errno = 0;
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error = error_or_eio();
      break;
    }
  }
  if (error != 0 && written > 0 && sized) take_back(fd, before.st_size, written);
  if (::close(fd) != 0 && error == 0) error = error_or_eio();
  return error;
}

}  // namespace platform
