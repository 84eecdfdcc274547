/*
 * Finds the executable through the kernel's link, so the answer does not depend on the working
 * directory.
 */
#include "platform/program_folder.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string program_path() {
  char buf[PATH_MAX];
  // readlink writes no terminator; the returned length bounds the string.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  return std::string(buf, static_cast<size_t>(n));
}

std::string program_folder() {
  const std::string path = program_path();
  if (path.empty()) return ".";
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/tool" the cut below would leave an empty string.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool enter_program_folder() { return chdir(program_folder().c_str()) == 0; }

}  // namespace platform
