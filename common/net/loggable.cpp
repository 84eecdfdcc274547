#include "common/net/loggable.h"

#include <cctype>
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

constexpr std::string_view DM_PASSWORD_COMMAND = "setdm";

// Where the word "setdm" begins in the text, in any case; npos when it holds none.
size_t dm_password_command_at(std::string_view text) {
  for (size_t at = 0; at + DM_PASSWORD_COMMAND.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < DM_PASSWORD_COMMAND.size() &&
           std::tolower(static_cast<unsigned char>(text[at + i])) == DM_PASSWORD_COMMAND[i])
      ++i;
    if (i == DM_PASSWORD_COMMAND.size()) return at;
  }
  return std::string_view::npos;
}

// A "setdm" command's arguments (the password among them) are left out whole: even their
// length is no one's business.
std::string mask_dm_password(std::string text) {
  const size_t at = dm_password_command_at(text);
  if (at != std::string::npos) text = text.substr(0, at + DM_PASSWORD_COMMAND.size()) + " [hidden]";
  return text;
}
}  // namespace

bool may_hold_dm_password(std::string_view text) { return dm_password_command_at(text) != std::string_view::npos; }

std::string loggable(std::string_view payload) {
  std::string masked = mask_dm_password(mask_login(payload.substr(0, LOG_DUMP_LIMIT)));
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
