#include "common/encoding.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "common/log.h"
#include "platform/state_store.h"

std::string encode_b222(int v) {
  std::string out;
  append_b222(out, v);
  return out;
}

int decode_b222(std::string_view text) {
  if (text.size() == 1 && text[0] == char(31)) return -1;
  bool negative = !text.empty() && text[0] == char(29);
  if (negative) text.remove_prefix(1);
  uint32_t v = 0;
  for (char c : text) v = v * 222u + (static_cast<uint32_t>(static_cast<unsigned char>(c)) - 33u);
  return negative ? static_cast<int>(0u - v) : static_cast<int>(v);
}

namespace {
constexpr char kAlignLetters[8] = {'g', 'e', 'n', 'p', 's', 'f', 'g', 'g'};

uint32_t align_code(char align) {
  switch (align) {
    case 'e': return 1;
    case 'n': return 2;
    case 'p': return 3;
    case 's': return 4;
    case 'f': return 5;
    default: return 0;
  }
}
}  // namespace

std::string pack_view_state(int first, int second, char align, bool flag, int16_t fifth) {
  std::string out;
  append_view_state(out, first, second, align, flag, fifth);
  return out;
}

void append_view_state(std::string& out, int first, int second, char align, bool flag, int16_t fifth) {
  uint32_t v = (static_cast<uint32_t>(first + 2) & 0xf) | ((static_cast<uint32_t>(second) & 0x7f) << 4) |
               (align_code(align) << 11) | (flag ? 1u << 14 : 0u) |
               ((static_cast<uint32_t>(static_cast<uint16_t>(fifth))) << 15);
  append_b222(out, static_cast<int>(v));
}

void unpack_view_state(std::string_view text, int& first, int& second, char& align, bool& flag,
                       int16_t& fifth) {
  uint32_t v = static_cast<uint32_t>(decode_b222(text));
  first = static_cast<int>(v & 0xf) - 2;
  second = static_cast<int>((v >> 4) & 0x7f);
  align = kAlignLetters[(v >> 11) & 7];
  flag = ((v >> 14) & 1) != 0;
  fifth = static_cast<int16_t>(static_cast<uint16_t>((v >> 15) & 0xffff));
}

namespace {

// Table-driven CRC, most significant bit first. t[k][b] is the register contribution of
// byte b followed by k zero bytes, so eight bytes are folded in one step (slicing-by-8).
// Long inputs are cut into four lanes folded side by side, so the four chains of table
// loads overlap, and the lanes are joined by the algebra of the CRC afterwards.
constexpr uint32_t kPoly = 0x04C11DB7u;
// Built at compile time, so code running before main (another file's globals) finds it ready.
struct CrcTables {
  uint32_t t[8][256]{};
  constexpr CrcTables() {
    for (uint32_t b = 0; b < 256; ++b) {
      uint32_t crc = b << 24;
      for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPoly : crc << 1;
      t[0][b] = crc;
    }
    for (uint32_t b = 0; b < 256; ++b)
      for (int k = 1; k < 8; ++k) t[k][b] = (t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 24];
  }
};
constexpr CrcTables kCrc;

uint64_t load_be64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap64(v);
}

// One slicing-by-8 step: the register after eight more bytes (given big-endian as w).
inline uint32_t fold8(uint32_t r, uint64_t w) {
  const auto& t = kCrc.t;
  w ^= uint64_t(r) << 32;
  return t[7][w >> 56] ^ t[6][(w >> 48) & 0xff] ^ t[5][(w >> 40) & 0xff] ^ t[4][(w >> 32) & 0xff] ^
         t[3][(w >> 24) & 0xff] ^ t[2][(w >> 16) & 0xff] ^ t[1][(w >> 8) & 0xff] ^ t[0][w & 0xff];
}

uint32_t crc_serial(uint32_t r, const unsigned char* p, size_t size) {
  for (; size >= 8; p += 8, size -= 8) r = fold8(r, load_be64(p));
  while (size--) r = (r << 8) ^ kCrc.t[0][(r >> 24) ^ *p++];
  return r;
}

// a * b modulo the polynomial (both as 32-bit polynomials, highest bit x^31).
uint32_t gf_mul(uint32_t a, uint32_t b) {
  uint32_t r = 0;
  for (int i = 31; i >= 0; --i) {
    r = (r & 0x80000000u) ? (r << 1) ^ kPoly : r << 1;
    if ((b >> i) & 1) r ^= a;
  }
  return r;
}

// x^(8 n) modulo the polynomial: what a register is multiplied by when n zero bytes follow.
uint32_t zeros_operator(size_t n) {
  uint32_t result = 1, base = 0x100;
  for (; n; n >>= 1, base = gf_mul(base, base))
    if (n & 1) result = gf_mul(result, base);
  return result;
}

}  // namespace

uint32_t crc32_bzip2(const void* data, size_t size, uint32_t crc) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint32_t r = ~crc;
  constexpr size_t kLanes = 4;
  if (size >= 4096) {
    size_t lane = size / (kLanes * 8) * 8;
    const unsigned char* q1 = p + lane;
    const unsigned char* q2 = q1 + lane;
    const unsigned char* q3 = q2 + lane;
    uint32_t r1 = 0, r2 = 0, r3 = 0;
    for (size_t i = 0; i < lane; i += 8) {
      r = fold8(r, load_be64(p + i));
      r1 = fold8(r1, load_be64(q1 + i));
      r2 = fold8(r2, load_be64(q2 + i));
      r3 = fold8(r3, load_be64(q3 + i));
    }
    // A register followed by `lane` more bytes is the register times x^(8 lane), plus the
    // CRC those bytes give from a zero register.
    uint32_t shift = zeros_operator(lane);
    r = gf_mul(r, shift) ^ r1;
    r = gf_mul(r, shift) ^ r2;
    r = gf_mul(r, shift) ^ r3;
    p += kLanes * lane;
    size -= kLanes * lane;
  }
  return ~crc_serial(r, p, size);
}

uint32_t file_crc32(const std::string& path) {
  if (platform::state_file_in_store(path)) {
    const std::optional<std::string> content = platform::read_state_file(path);
    return content ? crc32_bzip2(content->data(), content->size()) : 0xffffffffu;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0xffffffffu;
  uint32_t crc = 0;
  auto buf = std::make_unique<unsigned char[]>(65536);
  size_t n;
  while ((n = std::fread(buf.get(), 1, 65536, f)) > 0) crc = crc32_bzip2(buf.get(), n, crc);
  // A file that opens but cannot be read (a folder does so here) is as unreadable as a
  // missing one; its CRC must not pass for that of an empty file.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? 0xffffffffu : crc;
}

namespace {

// One level-9 stream per thread, reset before each use. Setting a stream up allocates (and
// clears) a few hundred KiB of state, which costs more than compressing a packet; a
// reset stream gives exactly the bytes a fresh one (compress2) gives.
class DeflateStream {
 public:
  DeflateStream() { ready_ = deflateInit(&stream_, 9) == Z_OK; }
  ~DeflateStream() {
    if (ready_) deflateEnd(&stream_);
  }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  z_stream* get() {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return nullptr;
    return &stream_;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

std::string deflate(std::string_view data) {
  TraceScope scope("deflate");
  thread_local DeflateStream shared;
  z_stream* stream = shared.get();
  if (!stream) {
    writelog("deflate error: no stream");
    return std::string();
  }
  std::string out(compressBound(static_cast<uLong>(data.size())), '\0');
  stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream->avail_in = static_cast<uInt>(data.size());
  stream->next_out = reinterpret_cast<Bytef*>(out.data());
  stream->avail_out = static_cast<uInt>(out.size());
  const int rc = ::deflate(stream, Z_FINISH);
  size_t out_len = out.size() - stream->avail_out;
  if (rc != Z_STREAM_END) {
    if (rc == Z_OK || rc == Z_BUF_ERROR)
      writelog("deflate error: buffer not big enough");
    else
      writelog("deflate error: other %d", rc);
    out_len = 0;
  }
  out.resize(out_len);
  scope.log("in=[%d] out=[%d]", static_cast<int>(data.size()), static_cast<int>(out_len));
  return out;
}
