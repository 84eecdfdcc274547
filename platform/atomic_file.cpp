#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view TEMP_MARK = ".tmp";
constexpr size_t TEMP_RANDOM_LEN = 6;  // the XXXXXX that mkstemp fills in
// A temporary this young may be one whose writer has made it but not yet locked it.
constexpr time_t STALE_AFTER_SECONDS = 60;

bool is_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether `name` is what mkstemp makes of "<target>.tmpXXXXXX".
bool is_temporary_of(std::string_view name, std::string_view target) {
  if (name.size() != target.size() + TEMP_MARK.size() + TEMP_RANDOM_LEN) return false;
  if (name.substr(0, target.size()) != target || name.substr(target.size(), TEMP_MARK.size()) != TEMP_MARK)
    return false;
  for (char c : name.substr(target.size() + TEMP_MARK.size()))
    if (!is_alnum(c)) return false;
  return true;
}

// A writer killed between writing its temporary and renaming it leaves the temporary
// behind. Each writer holds a lock on its temporary until it is done, and the lock dies
// with the process: a temporary that can be locked, and is at least `min_age` seconds
// old, belongs to nobody and goes. `matches` picks the names.
template <class Matches>
int remove_unheld_temporaries(const std::string& folder, time_t min_age, Matches matches) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  const time_t now = std::time(nullptr);
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    if (!matches(std::string_view(entry->d_name))) continue;
    const std::string temp = folder + "/" + entry->d_name;
    int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= min_age &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(temp.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  closedir(dir);
  return removed;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void remove_stale_temporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string target = slash == std::string::npos ? path : path.substr(slash + 1);
  remove_unheld_temporaries(folder_of(path), STALE_AFTER_SECONDS,
                            [&](std::string_view name) { return is_temporary_of(name, target); });
}

thread_local WriteCapture* open_capture = nullptr;
void (*pending_writes_gate)() = nullptr;
void (*replacement_observer)(const std::string&) = nullptr;

}  // namespace

bool is_atomic_temporary(const std::string& name) {
  const size_t tail = TEMP_MARK.size() + TEMP_RANDOM_LEN;
  return name.size() > tail && is_temporary_of(name, std::string_view(name).substr(0, name.size() - tail));
}

int remove_abandoned_temporaries(const std::string& folder) {
  return remove_unheld_temporaries(folder, 0, [](std::string_view name) { return is_atomic_temporary(std::string(name)); });
}

unsigned replacement_mode(const std::string& path, bool private_file) {
  if (private_file) return 0600;
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void set_replacement_observer(void (*observer)(const std::string& path)) { replacement_observer = observer; }

void report_replacement(const std::string& path) {
  if (replacement_observer) replacement_observer(path);
}

WriteCapture::WriteCapture() : outer_(open_capture) { open_capture = this; }

WriteCapture::~WriteCapture() { open_capture = outer_; }

WriteCapture* current_write_capture() { return open_capture; }

void set_pending_writes_gate(void (*gate)()) { pending_writes_gate = gate; }

void wait_for_pending_writes() {
  if (pending_writes_gate) pending_writes_gate();
}

AtomicFile::AtomicFile(std::string path, bool /*binary*/, bool private_file)
    : path_(std::move(path)), private_(private_file) {
  if (open_capture) {
    capture_ = open_capture;
    file_ = open_memstream(&captured_, &captured_size_);
    return;
  }
  wait_for_pending_writes();
  remove_stale_temporaries(path_);
  std::string templ = path_ + ".tmpXXXXXX";
  int fd = mkstemp(templ.data());
  if (fd < 0) {
    error_ = errno;
    return;
  }
  // Held until the file is closed: it tells later writers that this temporary is in use.
  ::flock(fd, LOCK_EX);
  temp_ = templ;
  // mkstemp makes the file private; the replacement keeps the target's permissions, or
  // gets those of a newly created file when there is no target yet.
  ::fchmod(fd, replacement_mode(path_, private_file));
  file_ = fdopen(fd, "wb");
  if (!file_) {
    error_ = errno;
    ::close(fd);
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

AtomicFile::~AtomicFile() {
  if (file_) {
    std::fclose(file_);
    if (!capture_) ::unlink(temp_.c_str());
  }
  std::free(captured_);
}

bool AtomicFile::commit() {
  if (!file_) {
    errno = error_ != 0 ? error_ : EBADF;
    return false;
  }
  if (capture_) {
    bool good = std::fflush(file_) == 0 && !std::ferror(file_);
    good = std::fclose(file_) == 0 && good;
    file_ = nullptr;
    if (good) capture_->add({path_, std::string(captured_ ? captured_ : "", captured_size_), private_});
    return good;
  }
  // The first step that fails names the cause (a write that failed before the commit left
  // its error in errno and its mark on the stream).
  const auto step = [this](bool done) {
    if (!done && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return done;
  };
  bool good = step(std::fflush(file_) == 0) && step(!std::ferror(file_)) && step(fsync(fileno(file_)) == 0);
  good = step(std::fclose(file_) == 0) && good;
  file_ = nullptr;
  if (good && step(std::rename(temp_.c_str(), path_.c_str()) == 0)) {
    report_replacement(path_);
    return true;
  }
  ::unlink(temp_.c_str());
  errno = error_;
  return false;
}

bool write_file_atomically(const std::string& path, const std::string& content, bool private_file) {
  if (open_capture) {
    open_capture->add({path, content, private_file});
    return true;
  }
  int error = 0;
  {
    AtomicFile f(path, false, private_file);
    if (f.ok() && (content.empty() || std::fwrite(content.data(), 1, content.size(), f.get()) == content.size()) &&
        f.commit())
      return true;
    error = f.error() != 0 ? f.error() : errno;
  }
  // Set once the temporary is discarded, which may change errno.
  errno = error != 0 ? error : EIO;
  return false;
}

}  // namespace platform
