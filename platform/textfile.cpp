#include "platform/textfile.h"

#include <algorithm>
#include <cerrno>

namespace platform {

bool read_text_line(FILE* f, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return false;
  if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::optional<std::vector<std::string>> read_text_lines(const std::string& path, int* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = errno;
    return std::nullopt;
  }
  errno = 0;
  std::vector<std::string> lines;
  std::string line;
  while (read_text_line(f, line)) lines.push_back(line);
  // A folder opens here but cannot be read: that is no file, not an empty one.
  bool failed = std::ferror(f) != 0;
  const int cause = errno;
  std::fclose(f);
  if (failed) {
    if (error) *error = cause != 0 ? cause : EIO;
    return std::nullopt;
  }
  return lines;
}

std::optional<std::string> read_binary_file(const std::string& path, size_t max_bytes, int* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = errno;
    return std::nullopt;
  }
  errno = 0;
  std::string data;
  char buf[65536];
  size_t n;
  while (data.size() < max_bytes && (n = std::fread(buf, 1, std::min(sizeof buf, max_bytes - data.size()), f)) > 0)
    data.append(buf, n);
  // A folder opens here but cannot be read: that is no file, not an empty one.
  bool failed = std::ferror(f) != 0;
  const int cause = errno;
  std::fclose(f);
  if (failed) {
    if (error) *error = cause != 0 ? cause : EIO;
    return std::nullopt;
  }
  return data;
}

}  // namespace platform
