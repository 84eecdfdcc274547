#pragma once
// A book's text cut into the lines the book viewer shows: at most `width` characters each,
// broken at byte 31 (a forced break), else at the last blank of a full line, else (a word
// longer than the line) where the line ends; white space around the text and at the start
// of each line is dropped. Each cut costs only the line it takes, so a whole book is cut
// in one pass over its bytes.
#include <cstddef>
#include <string>
#include <string_view>

class BookLineCutter {
 public:
  // The text must outlive the cutter.
  explicit BookLineCutter(std::string_view text);
  bool done() const { return pos_ >= end_; }
  std::string next(int width);
  // What is left to cut (white space at its start not yet dropped).
  std::string_view rest() const { return text_.substr(pos_, end_ - pos_); }
  // The bytes looked at so far, for the tests that count the work a book costs.
  size_t bytes_visited() const { return visited_; }

 private:
  std::string_view text_;
  size_t pos_ = 0, end_ = 0;
  size_t visited_ = 0;
};
