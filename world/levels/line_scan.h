#pragma once
// The little of scanf that the level files and the level request need, without its undefined
// behaviour on numbers out of range (decimals are clamped to int; a hexadecimal beyond 32
// bits is no number). Literals match exactly; numbers, words and the rest of a line skip
// the white space before them, as scanf's conversions do.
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
  // A literal after any white space, as a blank before it in a scanf format matches.
  bool spaced_lit(std::string_view text) {
    skip_space();
    return lit(text);
  }
  // Nothing but white space is left.
  bool at_end() {
    skip_space();
    return pos_ >= s_.size();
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
  // Hexadecimal digits, with an optional "0x", read as a 32-bit pattern.
  bool hex(int& out) {
    skip_space();
    size_t p = pos_;
    if (s_.substr(p, 2) == "0x" || s_.substr(p, 2) == "0X") p += 2;
    const size_t digits = p;
    unsigned long long v = 0;
    for (; p < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[p])); ++p) {
      v = v * 16 + static_cast<unsigned>(hex_digit(s_[p]));
      if (v > 0xFFFFFFFFull) return false;
    }
    if (p == digits) return false;
    out = static_cast<int>(static_cast<unsigned>(v));
    pos_ = p;
    return true;
  }
  // Everything up to the end of the line or a CR, at most `max` bytes.
  bool rest(std::string& out, size_t max) {
    skip_space();
    size_t p = pos_;
    while (p < s_.size() && p - pos_ < max && s_[p] != '\r' && s_[p] != '\n') ++p;
    if (p == pos_) return false;
    out.assign(s_.substr(pos_, p - pos_));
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
  static int hex_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
  }
  void skip_space() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  std::string_view s_;
  size_t pos_ = 0;
};

