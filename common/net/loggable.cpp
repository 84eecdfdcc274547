#include "common/net/loggable.h"

#include <cstdio>

namespace {
constexpr size_t LOG_DUMP_LIMIT = 512;

// The login line carries the account password as its word 3 and the staff
// password as its word 5; neither may reach a log file.
std::string mask_login(std::string_view payload) {
  std::string out(payload);
  if (out.size() < 2 || out[0] != 'C' || out[1] != ' ') return out;
  int word = 0;
  bool in_word = false;
  for (char& c : out) {
    bool blank = c == ' ' || c == '\t';
    if (blank) {
      in_word = false;
      continue;
    }
    if (!in_word) {
      in_word = true;
      ++word;
    }
    if (word == 4 || word == 6) c = '*';  // words counted from 1 here: "C" is the first
  }
  return out;
}
}  // namespace

std::string loggable(std::string_view payload) {
  std::string masked = mask_login(payload.substr(0, LOG_DUMP_LIMIT));
  std::string out;
  out.reserve(masked.size() + 16);
  for (unsigned char c : masked) {
    if (c < 32 || c > 126 || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (payload.size() > LOG_DUMP_LIMIT) {
    char more[48];
    std::snprintf(more, sizeof more, "...(%zu bytes)", payload.size());
    out += more;
  }
  return out;
}
