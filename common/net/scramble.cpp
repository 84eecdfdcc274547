// Packet scrambling: payload + checksum XORed with a per-packet key, the packet key in
// front, NUL and 'x' escaped. Keeps texts from being read or forged casually, drops
// damaged packets and refuses replays of the last five packets of a connection.
#include <cstdio>

#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "common/strings.h"
#include "common/utils.h"

namespace {
constexpr size_t RECENT_KEYS_KEPT = 5;
const char HEX_DIGITS[] = "0123456789abcdef";

}  // namespace

std::string Socket::scramble(const std::string& payload, int /*id*/) {
  if (is_pass_through(payload)) return payload;
  unsigned sum = 0;
  for (unsigned char c : payload) sum += c;
  // Two statements: the operands of one expression may be drawn in either order.
  const int k_high = int_rand(256);
  const int k = k_high * 256 + int_rand(256);
  char packet_key[PACKET_KEY_LEN];
  packet_key[0] = HEX_DIGITS[(k >> 12) & 15];
  packet_key[1] = HEX_DIGITS[int_rand(16) & 15];
  packet_key[2] = HEX_DIGITS[(k >> 8) & 15];
  packet_key[3] = HEX_DIGITS[int_rand(16) & 15];
  packet_key[4] = HEX_DIGITS[(k >> 4) & 15];
  packet_key[5] = HEX_DIGITS[int_rand(16) & 15];
  packet_key[6] = HEX_DIGITS[k & 15];
  // The packet's key is the shared key with every byte XORed with the low byte of K.
  const std::string_view key = current_scramble_key();
  const char key_byte = static_cast<char>(k & 255);
  const char checksum[2] = {HEX_DIGITS[(sum >> 4) & 15], HEX_DIGITS[sum & 15]};

  // Sized for the worst case (every byte escaped), cut to the real length at the end.
  std::string out(PACKET_KEY_LEN + 2 * (payload.size() + 2), '\0');
  char* w = out.data();
  for (char c : packet_key) *w++ = c;
  size_t ki = 0;
  const size_t klen = key.size();
  auto put = [&](char plain) {
    char c = static_cast<char>(plain ^ key[ki] ^ key_byte);
    if (++ki == klen) ki = 0;
    if (c == '\0' || c == 'x') {
      *w++ = 'x';
      *w++ = c == 'x' ? 'x' : '0';
    } else {
      *w++ = c;
    }
  };
  for (char c : payload) put(c);
  for (char c : checksum) put(c);
  out.resize(static_cast<size_t>(w - out.data()));
  return out;
}

std::string Socket::unscramble(const std::string& body, int id) {
  if (is_pass_through(body)) return body;
  // One pass: unescape; the first seven bytes are the packet key, which gives K before
  // any data byte is reached; the rest is XORed back into payload and checksum.
  char packet_key[PACKET_KEY_LEN];
  size_t key_len = 0;
  std::string_view key;
  char key_byte = 0;
  size_t ki = 0;
  const size_t size = body.size();
  std::string data(size, '\0');
  char* out = data.data();
  size_t len = 0;
  for (size_t i = 0; i < size; ++i) {
    char c = body[i];
    if (c == 'x' && i + 1 < size && (body[i + 1] == '0' || body[i + 1] == 'x')) {
      c = body[i + 1] == '0' ? '\0' : 'x';
      ++i;
    }
    if (key_len < PACKET_KEY_LEN) {
      packet_key[key_len++] = c;
      if (key_len == PACKET_KEY_LEN) {
        int k = 0;
        for (int pos = 0; pos < PACKET_KEY_LEN; pos += 2) {
          int v = hex_digit_value(packet_key[pos]);
          k = (k << 4) | (v < 0 ? 0 : v);
        }
        key = current_scramble_key();
        key_byte = static_cast<char>(k & 255);
      }
      continue;
    }
    out[len++] = static_cast<char>(c ^ key[ki] ^ key_byte);
    if (++ki == key.size()) ki = 0;
  }
  data.resize(len);
  // The packet key and the two checksum digits at least.
  if (key_len < PACKET_KEY_LEN || data.size() < 2) {
    writelog("impossibly short packet");
    return "";
  }

  const size_t n = data.size() - 2;
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<unsigned char>(data[i]);
  int hi = hex_digit_value(data[n]);
  int lo = hex_digit_value(data[n + 1]);
  if (hi < 0 || lo < 0 || static_cast<unsigned>(hi * 16 + lo) != (sum & 255)) {
    bool login_line = body.size() >= 2 && body[0] == 'C' && body[1] == ' ';
    if (program_kind == PROGRAM_SERVER && !login_line) writelog("bad checksum on packet [%s]", loggable(data).c_str());
    return "";
  }
  data.resize(n);

  int slot = slot_of(id);
  if (is_bad_slot(slot)) return data;
  std::string key_text(packet_key, PACKET_KEY_LEN);
  std::deque<std::string>& recent = recent_keys[slot];
  for (const std::string& seen : recent) {
    if (seen == key_text) {
      if (program_kind == PROGRAM_SERVER) {
        writelog("HACK: duplicate key found! id=%d key=%s", id, loggable(key_text).c_str());
        writelog("HACK: pkt=[%s]", loggable(data).c_str());
      }
      data.clear();
      break;
    }
  }
  recent.push_back(std::move(key_text));
  while (recent.size() > RECENT_KEYS_KEPT) recent.pop_front();
  return data;
}
