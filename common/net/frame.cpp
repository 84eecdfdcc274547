#include "common/net/frame.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/config.h"

// 45 printable characters; no blank at either end, so a configuration file can hold it.
const char* const DEFAULT_SCRAMBLE_KEY = "Kq7 vR2#mLp9 Zt4&wNe1 Hb6!jJc3 Ys8@gUf5 Da0%T";

std::string_view current_scramble_key() {
  // Asked for by every packet both ways: the key is looked up again only after the shared
  // configuration changed. Kept per thread, as a test's peer may scramble on its own.
  thread_local std::string key;
  thread_local uint64_t seen_stamp = 0;  // no configuration has stamp 0
  if (common_config.change_stamp() != seen_stamp) {
    const std::string* configured = common_config.find("scramble_key");
    key = configured && !configured->empty() ? *configured : DEFAULT_SCRAMBLE_KEY;
    seen_stamp = common_config.change_stamp();
  }
  return key;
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
