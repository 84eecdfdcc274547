#pragma once
// Encodings both programs share: base-222 numbers (compact numbers inside the busiest
// server lines), the file checksum by which client and server compare their copies of
// a file, and zlib compression for batched packets and file chunks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Digit d is the byte 33 + d, most significant first; -1 is the single byte 31; other
// negatives are the byte 29 and the digits of the magnitude. INT_MIN is not encodable.
std::string encode_b222(int v);
// The same appended to `out` (the busiest lines are built this way, without temporaries;
// inline, since a view update writes hundreds of these small numbers).
inline void append_b222(std::string& out, int v) {
  if (v == -1) {
    out += char(31);
    return;
  }
  const bool negative = v < 0;
  // INT_MIN has no positive counterpart; the unsigned magnitude keeps it defined.
  uint32_t m = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  // Written from the end of a small buffer, then appended in one piece.
  char digits[8];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>(33 + m % 222);
    m /= 222;
  } while (m != 0);
  if (negative) *--first = char(29);
  out.append(first, static_cast<size_t>(digits + sizeof digits - first));
}
// The reader of that form: byte 31 alone is -1, the empty text 0, a leading 29 negates.
int decode_b222(std::string_view text);

// The view-state number in base 222: bits 0-3 first + 2, bits 4-10 second, bits 11-13 the
// alignment letter's code (e 1, n 2, p 3, s 4, f 5, other 0), bit 14 flag, bits 15-30 fifth.
std::string pack_view_state(int first, int second, char align, bool flag, int16_t fifth);
void append_view_state(std::string& out, int first, int second, char align, bool flag, int16_t fifth);
// Reads it back; codes other than 1..5 come back as 'g'.
void unpack_view_state(std::string_view text, int& first, int& second, char& align, bool& flag,
                       int16_t& fifth);

// CRC-32/BZIP2 (polynomial 0x04C11DB7 most significant bit first, initial value and final
// xor all ones). Feed pieces by passing the previous result as `crc` (0 to start).
uint32_t crc32_bzip2(const void* data, size_t size, uint32_t crc = 0);
// The CRC of a whole file, of its newest content (the one waiting in the store of
// platform/state_store.h before the disk's); 0xffffffff when the file cannot be opened.
uint32_t file_crc32(const std::string& path);

// A complete zlib stream at level 9; empty (and a log line) when compression fails.
std::string deflate(std::string_view data);
