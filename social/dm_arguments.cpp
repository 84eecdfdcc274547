/*
 * Reads numbers and letters one after another from a text, and holds small checks on player ids
 * and stat values. All number reading goes through one scan that moves a pointer past what it
 * took, so each read starts where the last one ended.
 */
#include "social/dm_arguments.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/net/socket.h"
#include "services/players_online.h"

namespace {

// One field at p; false (p untouched) when none can be read there.
bool scan_one(const char*& p, int base, int& value) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, base);
  if (end == p) return false;
  p = end;
  // Values beyond int are held at its limits: "3000000000" reads as 2147483647.
  value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return true;
}

}  // namespace

bool ArgScanner::number(int& out, int base) {
  // A failure sticks: later reads are skipped and leave their outputs alone, so a caller can test
  // just the last one.
  failed_ = failed_ || !scan_one(p_, base, out);
  return !failed_;
}

bool ArgScanner::letter(char& out) {
  while (!failed_ && std::isspace(static_cast<unsigned char>(*p_))) ++p_;
  failed_ = failed_ || *p_ == '\0';
  if (!failed_) out = *p_++;
  return !failed_;
}

int scan_numbers(const std::string& text, int* out, int max, int base) {
  const char* p = text.c_str();
  // Stops at the first field that is no number: "10 20 x 30" gives 2.
  int n = 0;
  while (n < max && scan_one(p, base, out[n])) ++n;
  return n;
}

int leading_number(const std::string& text) {
  int value = 0;
  return scan_numbers(text, &value, 1) == 1 ? value : 0;
}

bool usable_player_id(int id) { return in_game_player(id) != nullptr; }

void reply_id_unusable(int sender) { net.sckSend(sender, "M ID out of range or not used."); }

int held_stat(int value) { return value < 0 ? 0 : value > MAX_SET_STAT ? MAX_SET_STAT : value; }
