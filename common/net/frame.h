#pragma once
// The wire frame: SOH, the body length as four lower-case hex digits, STX, the body, EOT.
// Bodies are scrambled payloads; three tiny control payloads pass as they are.
#include <string>
#include <string_view>

// Whoever logs a frame's payload wants loggable() too; the configuration includes it alone,
// since the frame reads the scramble key from the configuration.
#include "common/net/loggable.h"

constexpr char PKT_SOH = 0x01;
constexpr char PKT_STX = 0x02;
constexpr char PKT_EOT = 0x04;
constexpr char PKT_BATCH_SEPARATOR = 0x05;
constexpr char PKT_ACK = 0x06;
constexpr char PKT_NAK = 0x15;
// Inside a body: between the fields of a talk request ("T", the id of the creature spoken
// to, what is said), which may hold blanks.
constexpr char UNIT_SEPARATOR = 31;

constexpr int FRAME_HEADER_LEN = 6;   // SOH, four digits, STX
constexpr int FRAME_OVERHEAD = 7;     // header and EOT
constexpr int MAX_BODY_LEN = 65535;   // what four hex digits can say
constexpr int PACKET_KEY_LEN = 7;

// The key both programs scramble with unless dat/common.cfg sets `scramble_key`.
extern const char* const DEFAULT_SCRAMBLE_KEY;
// The key in force: the shared configuration's `scramble_key`, else the built-in one.
// Read for every packet, so it is not copied; valid until the configuration changes.
std::string_view current_scramble_key();

// Byte i of data XORed with key[i mod key length]; key must not be empty.
std::string xor_with_key(std::string_view data, std::string_view key);
// Every byte of data XORed with b.
std::string xor_with_byte(std::string_view data, char b);

// The ACK, NAK and "C1" payloads travel unscrambled.
bool is_pass_through(std::string_view payload);

// The whole frame around a body of at most MAX_BODY_LEN bytes.
std::string build_frame(std::string_view body);
void append_frame(std::string& out, std::string_view body);
