#pragma once
// Telling whether a file changed on disk without reading it again: its identity, size and
// change times. A file's times only move in the file system's steps (a few milliseconds),
// so a change made in the same step as an earlier read may leave the stamp as it was; a
// stamp is only trusted once the file's last change lies well before the read.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;  // wall-clock nanoseconds since 1970
  int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file now; nothing when it cannot be examined.
std::optional<FileStamp> file_stamp(const std::string& path);

// True when the file last changed at least a second before `read_at_ns` (wall-clock
// nanoseconds, as wall_clock_ns gives), so that any later change shows in its stamp.
bool stamp_settled_before(const FileStamp& stamp, int64_t read_at_ns);

// The wall clock now, in nanoseconds since 1970 (the clock file times are kept in).
int64_t wall_clock_ns();

}  // namespace platform
