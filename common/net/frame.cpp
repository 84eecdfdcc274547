#include "common/net/frame.h"

#include <cstdio>

#include "common/config.h"

// 45 printable characters; no blank at either end, so a configuration file can hold it.
const char* const DEFAULT_SCRAMBLE_KEY = "Kq7 vR2#mLp9 Zt4&wNe1 Hb6!jJc3 Ys8@gUf5 Da0%T";

std::string_view current_scramble_key() {
  const std::string* key = common_config.find("scramble_key");
  if (!key || key->empty()) return DEFAULT_SCRAMBLE_KEY;
  return *key;
}

std::string xor_with_key(std::string_view data, std::string_view key) {
  std::string out(data);
  if (key.empty()) return out;
  size_t k = 0;
  for (char& c : out) {
    c = static_cast<char>(c ^ key[k]);
    if (++k == key.size()) k = 0;
  }
  return out;
}

std::string xor_with_byte(std::string_view data, char b) {
  std::string out(data);
  for (char& c : out) c = static_cast<char>(c ^ b);
  return out;
}

bool is_pass_through(std::string_view payload) {
  return payload == std::string_view("\x06", 1) || payload == std::string_view("\x15", 1) || payload == "C1";
}

void append_frame(std::string& out, std::string_view body) {
  char header[FRAME_HEADER_LEN + 1];
  std::snprintf(header, sizeof header, "%c%04x%c", PKT_SOH, static_cast<unsigned>(body.size()) & 0xffff, PKT_STX);
  out.append(header, FRAME_HEADER_LEN);
  out.append(body);
  out.push_back(PKT_EOT);
}

std::string build_frame(std::string_view body) {
  std::string out;
  out.reserve(body.size() + FRAME_OVERHEAD);
  append_frame(out, body);
  return out;
}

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
