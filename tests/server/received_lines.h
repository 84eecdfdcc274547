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

// Whether the server sends lines like this one of its own accord as time passes, whatever
// the player asked: his statistics ("H ") and health ("@ ") as they change (a point of
// energy or mana every few seconds, the minute's hunger) and the game's time ("t ") each
// game hour. Any answer may have one among its lines.
inline bool timed_state_line(const std::string& line) {
  return starts_with(line, "H ") || starts_with(line, "@ ") || starts_with(line, "t ");
}
// The lines without those.
inline Lines without_timed_state(const Lines& lines) {
  Lines out;
  for (const std::string& l : lines)
    if (!timed_state_line(l)) out.push_back(l);
  return out;
}

// The first line that begins with `head`; null when none does.
inline const std::string* find_line(const Lines& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (starts_with(l, head)) return &l;
  return nullptr;
}

// The entries of the view lines ("F" and "G" and a count) among the lines, in order, each
// as its blank-separated fields: the creature's id (-1 for an object), its draw code or
// item, x, y and the rest, the numbers in base 222 (common/encoding.h decode_b222). Each
// entry follows the record separator (byte 30).
inline std::vector<std::vector<std::string>> view_entries(const Lines& lines) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : lines) {
    if (line.size() < 2 || (line[0] != 'F' && line[0] != 'G') || line[1] < '0' || line[1] > '9') continue;
    for (size_t at = line.find('\x1e'); at != std::string::npos;) {
      const size_t next = line.find('\x1e', at + 1);
      out.push_back(words(line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1)));
      at = next;
    }
  }
  return out;
}

}  // namespace received
