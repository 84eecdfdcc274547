/*
 * Cuts a text into lines and flattens a text into one; the lines are views into the caller's text,
 * which must outlive them.
 */
#include "world/levels/text_lines.h"

std::vector<std::string_view> split_text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t lf = text.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(pos, end - pos);
    // Only a CR before an LF goes: "a\r\nb\r" gives "a" and "b\r".
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  return lines;
}

void append_one_line(std::string& out, std::string_view text) {
  // Cleaning starts here, so line ends that `out` already held stay.
  const size_t at = out.size();
  out += text;
  for (size_t i = at; i < out.size(); ++i)
    if (out[i] == '\r' || out[i] == '\n' || out[i] == '\0') out[i] = '_';
}

std::string one_line(std::string_view text) {
  std::string out;
  append_one_line(out, text);
  return out;
}
