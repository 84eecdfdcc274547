#pragma once
// Questions the real-server tests ask of the lines a test client received.
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace received {

using Lines = std::deque<std::string>;

inline bool starts_with(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

// The blank-separated words of a line.
inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The first line that begins with `head`; null when none does.
inline const std::string* find_line(const Lines& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (starts_with(l, head)) return &l;
  return nullptr;
}

}  // namespace received
