#include "display/book_lines.h"

#include <algorithm>

#include "common/message_colours.h"

namespace {

// What the start of a line drops, and what the end of the text drops (the file reader's
// trimming: vertical tab and form feed only at the end).
bool leading_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool trailing_blank(char c) { return leading_blank(c) || c == '\v' || c == '\f'; }

}  // namespace

BookLineCutter::BookLineCutter(std::string_view text) : text_(text), end_(text.size()) {
  while (end_ > 0 && trailing_blank(text_[end_ - 1])) --end_;
  visited_ = text_.size() - end_ + 1;
}

std::string BookLineCutter::next(int width) {
  const size_t from = pos_;
  while (pos_ < end_ && leading_blank(text_[pos_])) ++pos_;
  visited_ += pos_ - from + 1;
  // Every cut takes at least one byte, whatever the width.
  const size_t room = width > 1 ? static_cast<size_t>(width) : 1;
  std::string_view line = text_.substr(pos_, std::min(room, end_ - pos_));
  visited_ += line.size();  // the search for a forced break
  size_t skip = 0;
  if (const size_t brk = line.find(WINDOW_LINE_BREAK); brk != std::string_view::npos) {
    line = line.substr(0, brk);
    skip = 1;
  } else if (line.size() == room) {
    // Break at the last blank; a word longer than the line is cut where the line ends.
    const size_t blank = line.rfind(' ');
    visited_ += blank == std::string_view::npos ? line.size() : line.size() - blank;
    if (blank != std::string_view::npos && blank > 0) line = line.substr(0, blank);
  }
  pos_ += line.size() + skip;
  visited_ += line.size();  // the copy
  return std::string(line);
}
