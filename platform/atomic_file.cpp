#include "platform/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

AtomicFile::AtomicFile(std::string path, bool /*binary*/) : path_(std::move(path)) {
  std::string templ = path_ + ".tmpXXXXXX";
  int fd = mkstemp(templ.data());
  if (fd < 0) return;
  temp_ = templ;
  // mkstemp makes the file private; the replacement keeps the target's permissions, or
  // gets those of a newly created file when there is no target yet.
  struct stat old;
  mode_t mode;
  if (::stat(path_.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

AtomicFile::~AtomicFile() {
  if (file_) {
    std::fclose(file_);
    ::unlink(temp_.c_str());
  }
}

bool AtomicFile::commit() {
  if (!file_) return false;
  bool good = std::fflush(file_) == 0 && !std::ferror(file_) && fsync(fileno(file_)) == 0;
  good = (std::fclose(file_) == 0) && good;
  file_ = nullptr;
  if (good && std::rename(temp_.c_str(), path_.c_str()) == 0) return true;
  ::unlink(temp_.c_str());
  return false;
}

bool write_file_atomically(const std::string& path, const std::string& content) {
  AtomicFile f(path);
  if (!f.ok()) return false;
  if (!content.empty() && std::fwrite(content.data(), 1, content.size(), f.get()) != content.size())
    return false;
  return f.commit();
}

}  // namespace platform
