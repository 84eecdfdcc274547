/*
 * Builds stamps from stat and compares them with the wall clock, all in nanoseconds through to_ns.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>
#include <time.h>

namespace platform {

namespace {

constexpr int64_t NS_PER_S = 1000000000;

int64_t to_ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * NS_PER_S + t.tv_nsec; }

}  // namespace

std::optional<FileStamp> file_stamp(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  FileStamp s;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<int64_t>(st.st_size);
  s.modified_ns = to_ns(st.st_mtim);
  s.changed_ns = to_ns(st.st_ctim);
  return s;
}

bool stamp_settled_before(const FileStamp& stamp, int64_t read_at_ns) {
  // The later of the two counts, since setting a file's modification time back still moves its
  // change time. With a last change at 5.0 s, a read at 5.9 s gives false and one at 6.0 s true.
  const int64_t last_change = stamp.modified_ns > stamp.changed_ns ? stamp.modified_ns : stamp.changed_ns;
  return last_change <= read_at_ns - NS_PER_S;
}

int64_t wall_clock_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return to_ns(t);
}

}  // namespace platform
