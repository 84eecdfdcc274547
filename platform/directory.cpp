/*
 * Wraps the POSIX folder and stat calls, reporting failure as an empty list or false; the name
 * check looks at the text alone.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace platform {

std::vector<std::string> list_directory(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = opendir(path.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool make_directories(const std::string& path) {
  if (path.empty()) return false;
  std::string part;
  // Each '/' and the end of the path close a prefix: "/a/b" makes "/a", then "/a/b". The extra
  // pass at i == size() handles the last one.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && part != "/" && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) part.push_back(path[i]);
  }
  // EEXIST also comes back when a plain file has that name, so the answer rests on what is there
  // now.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool is_plain_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  }
  return name.find("..") == std::string_view::npos;
}

}  // namespace platform
