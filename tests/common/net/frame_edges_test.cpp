// Frames at their edges: length fields a sender may write differently, and payloads so
// close to the frame limit that escaping decides whether they fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

#include "net_fixture.h"
#include "platform/random.h"

namespace {

using nettest::NetTest;
using nettest::read_exactly;
using nettest::write_all;

class FrameEdges : public NetTest {};

std::string frame_with_length_field(const std::string& field, const std::string& body) {
  return std::string(1, PKT_SOH) + field + std::string(1, PKT_STX) + body + std::string(1, PKT_EOT);
}

TEST_F(FrameEdges, LengthFieldInUpperCaseZeroOrNotHex) {
  int fd = raw_connect();
  accept_into(0);
  platform::seed_random(3);
  const std::string payload = "M twenty bytes long.";
  const std::string body = server.scramble(payload, 0);
  char upper[8];
  std::snprintf(upper, sizeof upper, "%04X", static_cast<unsigned>(body.size()));
  ASSERT_TRUE(std::any_of(upper, upper + 4, [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
      << upper << ": the body's length needs a letter digit";
  struct Case {
    const char* what;
    std::string frame;
    std::string payload;
  } cases[] = {
      {"upper-case digits", frame_with_length_field(upper, body), payload},
      // An empty body: too short to hold a packet key, an empty message.
      {"zero", frame_with_length_field("0000", ""), ""},
      // Reading stops at the first byte that is no hex digit: here the length is 0 ...
      {"no digit at all", frame_with_length_field("g001", ""), ""},
      // ... and here 1, a one-byte body (the acknowledgement, which travels as it is).
      {"a digit, then none", frame_with_length_field("1z00", "\x06"), "\x06"},
  };
  for (const Case& c : cases) {
    write_all(fd, c.frame);
    std::string out = "unchanged";
    ASSERT_EQ(1, receive(0, out)) << c.what;
    EXPECT_EQ(c.payload, out) << c.what;
    // The stream is still in step: the next ordinary frame arrives whole.
    write_all(fd, frame_of(server, "M next"));
    ASSERT_EQ(1, receive(0, out)) << c.what;
    EXPECT_EQ("M next", out) << c.what;
  }
  EXPECT_NE(std::string::npos, log_text().find("impossibly short packet"));
  EXPECT_EQ(std::string::npos, log_text().find("message packing error"));
}

// From seed 2024 the game's stream begins 6648, 4542, 2449, 13336, 12337, 29642, 16510, ...
// Each scramble draws five numbers (K's high byte, its low byte, three filler digits), so
// five scrambles in a row take K's low byte from draws 2, 7, 12, 17 and 22: 4542, 16510,
// 18947, 24755 and 6333, modulo 256.
constexpr uint32_t kSeed = 2024;
constexpr unsigned char kKeyByteOfTry[5] = {0xbe, 0x7e, 0x03, 0xb3, 0xbd};

// A payload 15 bytes under the frame limit: without escapes its body (7 key digits, the
// payload, 2 checksum digits) fits with 6 bytes to spare. Under the packet key of each try
// listed in `escaped_in`, `per_try` bytes come out as NUL and are escaped to two bytes; every
// other byte stays clear of NUL and 'x' under all five keys.
std::string payload_near_the_limit(std::initializer_list<int> escaped_in, int per_try) {
  auto clear_under_every_try = [](unsigned char v) {
    for (unsigned char kb : kKeyByteOfTry)
      if (v == kb || (v ^ kb) == 'x') return false;
    return true;
  };
  unsigned char clear = 1;
  while (!clear_under_every_try(clear)) ++clear;
  const std::string key = DEFAULT_SCRAMBLE_KEY;
  std::string payload(MAX_BODY_LEN - 9 - 6, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(key[i % key.size()] ^ clear);
  size_t at = 0;
  for (int t : escaped_in)
    for (int n = 0; n < per_try; ++n, ++at)
      payload[at] = static_cast<char>(key[at % key.size()] ^ kKeyByteOfTry[t]);
  return payload;
}

// Reads one frame from a raw connection: its body, or "" when none came.
std::string read_frame_body(int fd) {
  std::string header = read_exactly(fd, FRAME_HEADER_LEN);
  if (header.size() != FRAME_HEADER_LEN) return "";
  size_t len = std::stoul(header.substr(1, 4), nullptr, 16);
  std::string rest = read_exactly(fd, len + 1);
  if (rest.size() != len + 1 || rest.back() != PKT_EOT) return "";
  rest.pop_back();
  return rest;
}

TEST_F(FrameEdges, PayloadPushedOverTheLimitByEscapingIsScrambledAgain) {
  int fd = raw_connect();
  accept_into(1);
  const std::string payload = payload_near_the_limit({0}, 20);  // too long under the first key only
  platform::seed_random(kSeed);
  ASSERT_EQ(0, server.sckActuallySend(1, payload, false));
  const std::string body = read_frame_body(fd);
  ASSERT_FALSE(body.empty());
  EXPECT_LE(body.size(), static_cast<size_t>(MAX_BODY_LEN));
  // The body went out under the second try's key: K's low byte is in key digits 4 and 6.
  EXPECT_EQ(kKeyByteOfTry[1], std::stoi(body.substr(4, 1) + body.substr(6, 1), nullptr, 16));
  Socket receiver(1);
  EXPECT_EQ(payload, receiver.unscramble(body, 0));
  EXPECT_EQ(std::string::npos, log_text().find("too long"));
}

TEST_F(FrameEdges, PayloadTooLongUnderEveryTryIsRefusedAndTheStreamStaysInStep) {
  int fd = raw_connect();
  accept_into(2);
  const std::string payload = payload_near_the_limit({0, 1, 2, 3, 4}, 8);
  platform::seed_random(kSeed);
  EXPECT_EQ(-1, server.sckActuallySend(2, payload, false));
  EXPECT_NE(std::string::npos, log_text().find("message too long for one frame on skt 2 (len=65520), not sent"));
  ASSERT_EQ(0, server.sckActuallySend(2, "M after", false));
  Socket receiver(1);
  EXPECT_EQ("M after", receiver.unscramble(read_frame_body(fd), 0));
}

}  // namespace
