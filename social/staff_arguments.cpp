/*
 * Reads a staff command's arguments with a cursor, pos_, that moves past a field only once it has
 * been read. The first failure sets failed_, which every later read checks first. The text is a
 * view, so the string behind it must outlive the reader. The free functions at the end check
 * player ids and limit stats for the handlers.
 */
#include "social/staff_arguments.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "common/strings.h"
#include "services/messages.h"
#include "services/players_online.h"

namespace {

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void StaffArgs::skip_blanks() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
}

// Returns false so that a reader can record the failure and leave in one statement.
bool StaffArgs::fail() {
  failed_ = true;
  return false;
}

bool StaffArgs::number(int& out) {
  if (failed_) return false;
  skip_blanks();
  size_t p = pos_;
  // from_chars takes a '-' but not a '+'; a formatted scan takes either.
  if (p < text_.size() && text_[p] == '+' && !(p + 1 < text_.size() && text_[p + 1] == '-')) ++p;
  // Parsed into a local, so that a failed field leaves the caller's default in out.
  int value = 0;
  const char* begin = text_.data() + p;
  const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), value);
  if (error != std::errc() || end == begin) return fail();
  // The cursor stops right after the last digit, with no blank needed: "3e" gives number 3 and
  // then letter 'e'.
  pos_ = static_cast<size_t>(end - text_.data());
  out = value;
  return true;
}

bool StaffArgs::hex(int& out) {
  if (failed_) return false;
  skip_blanks();
  size_t p = pos_;
  bool negative = false;
  if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) negative = text_[p++] == '-';
  const auto hex_digit_at = [&](size_t i) {
    return i < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[i])) != 0;
  };
  // from_chars takes no "0x" itself. The prefix is skipped only before a hex digit; otherwise the
  // 0 is read as the number and the x is left.
  if (p + 1 < text_.size() && text_[p] == '0' && (text_[p + 1] == 'x' || text_[p + 1] == 'X') && hex_digit_at(p + 2))
    p += 2;
  // Unsigned, because "80000504" is beyond the int range and would be refused. With a sign, "-1"
  // becomes ffffffff, which is -1 as an int.
  uint32_t value = 0;
  const char* begin = text_.data() + p;
  const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), value, 16);
  if (error != std::errc() || end == begin) return fail();
  pos_ = static_cast<size_t>(end - text_.data());
  // The pattern's bits, negated as a formatted scan negates an unsigned field.
  out = static_cast<int>(negative ? 0u - value : value);
  return true;
}

bool StaffArgs::letter(char& out) {
  if (failed_) return false;
  skip_blanks();
  if (pos_ >= text_.size()) return fail();
  out = text_[pos_++];
  return true;
}

bool StaffArgs::word(std::string& out) {
  if (failed_) return false;
  skip_blanks();
  const size_t start = pos_;
  while (pos_ < text_.size() && !is_blank(text_[pos_])) ++pos_;
  if (pos_ == start) return fail();
  out.assign(text_.substr(start, pos_ - start));
  return true;
}

// Stopping short counts as a failure: "10 20 e" with max 3 returns 2 and a following letter()
// fails, while with max 2 it reads 'e'.
int StaffArgs::numbers(int* out, int max) {
  int n = 0;
  while (n < max && number(out[n])) ++n;
  return n;
}

std::string StaffArgs::rest() {
  if (failed_) return "";
  const std::string left = trim2(text_.substr(pos_));
  pos_ = text_.size();
  return left;
}

bool usable_player_id(int id) { return in_game_player(id) != nullptr; }

void reply_id_unusable(int sender) { send_message(sender, "ID out of range or not used."); }

// For example, -5 becomes 0 and 12000 becomes 10000.
int held_stat(int value) { return value < 0 ? 0 : value > MAX_SET_STAT ? MAX_SET_STAT : value; }
