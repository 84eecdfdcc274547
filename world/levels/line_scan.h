#pragma once
// The little of scanf that the level file and the level request need, without its undefined
// behaviour on numbers out of range (those are clamped to int). Literals match exactly;
// numbers and words skip the white space before them, as scanf's conversions do.
#include <cctype>
#include <climits>
#include <string>
#include <string_view>

class LineScan {
 public:
  explicit LineScan(std::string_view text) : s_(text) {}
  bool lit(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool lit(std::string_view text) {
    if (s_.substr(pos_, text.size()) != text) return false;
    pos_ += text.size();
    return true;
  }
  bool number(int& out) {
    skip_space();
    size_t p = pos_;
    bool negative = false;
    if (p < s_.size() && (s_[p] == '-' || s_[p] == '+')) negative = s_[p++] == '-';
    if (p >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[p]))) return false;
    long long v = 0;
    for (; p < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p])); ++p)
      if (v <= INT_MAX) v = v * 10 + (s_[p] - '0');
    if (negative) v = -v;
    out = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
    pos_ = p;
    return true;
  }
  bool word(std::string& out, size_t max) {
    skip_space();
    size_t p = pos_;
    while (p < s_.size() && p - pos_ < max && !std::isspace(static_cast<unsigned char>(s_[p]))) ++p;
    if (p == pos_) return false;
    out.assign(s_.substr(pos_, p - pos_));
    pos_ = p;
    return true;
  }

 private:
  void skip_space() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  std::string_view s_;
  size_t pos_ = 0;
};

