/*
 * Checks the text and checksum helpers against known values, against slower reference versions and
 * by round trips. The base-222 tests come first, followed by the view state, whose packed form is
 * read back field by field. The CRC tests compare the fast routine with a bit-by-bit one over
 * pseudo-random data, both in one piece and chained, and then through a file. The compression
 * tests inflate the results with zlib and compare them with its one-shot call. The generated data
 * is the same on each run, so a failure can be repeated.
 */
#include "common/encoding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <climits>

#include "temp_dir.h"

namespace {

// Takes ints because values such as 254 do not fit a signed char and would be refused as narrowing
// inside braces.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// A digit d is written as the byte 33 + d, highest digit first: 221 becomes 254, and 222 is 1 *
// 222 + 0, so '"' then '!'. A negative number is byte 29 and its magnitude, so -2 gives 29 and 35
// ('#'). Only -1 has a short form, the single byte 31, but the long form of it must also decode.
TEST(Base222, KnownForms) {
  EXPECT_EQ("!", encode_b222(0));
  EXPECT_EQ(bytes({254}), encode_b222(221));
  EXPECT_EQ("\"!", encode_b222(222));
  EXPECT_EQ(bytes({31}), encode_b222(-1));
  EXPECT_EQ(bytes({29, '#'}), encode_b222(-2));
  EXPECT_EQ(bytes({29, '"', '!'}), encode_b222(-222));
  EXPECT_EQ(4u, encode_b222(INT_MAX).size());
  EXPECT_EQ(0, decode_b222(bytes({29, '!'})));
  EXPECT_EQ(0, decode_b222(""));
  EXPECT_EQ(-1, decode_b222(bytes({29, 34})));
  EXPECT_EQ(222, decode_b222(bytes({34, 33})));
}

TEST(Base222, RoundTripsAndStaysClearOfSeparators) {
  // INT_MIN + 1 is the lowest value tried; its magnitude is INT_MAX, while that of INT_MIN does
  // not fit an int.
  for (int v : {0, 1, 220, 221, 222, 223, 49283, 49284, 10939847, 10939848, INT_MAX, -1, -2, -221,
                -222, -1000000, INT_MIN + 1}) {
    std::string text = encode_b222(v);
    EXPECT_EQ(v, decode_b222(text)) << v;
    for (char c : text) {
      // Plain char may be signed, and 254 would then compare as -2.
      auto u = static_cast<unsigned char>(c);
      EXPECT_TRUE(u == 29 || u == 31 || (u >= 33 && u <= 254)) << v;
    }
  }
}

TEST(ViewState, PackAndReadBack) {
  EXPECT_EQ("!", pack_view_state(-2, 0, 'g', false, 0));
  struct Case {
    int first, second;
    char align, read_align;
    bool flag;
    int16_t fifth;
  };
  // The letters c and z are not kept and read back as g, hence the separate read_align. The fifth
  // field covers both ends of int16_t, so its sign must survive packing.
  const Case cases[] = {
      {13, 127, 'e', 'e', true, -1},   {-2, 0, 'n', 'n', false, 0x7fff}, {0, 64, 'p', 'p', true, 1},
      {5, 3, 's', 's', false, -32768}, {1, 1, 'f', 'f', true, 12},       {1, 1, 'c', 'g', false, 0},
      {1, 1, 'g', 'g', false, 0},      {1, 1, 'z', 'g', true, 3},
  };
  for (const auto& c : cases) {
    int first, second;
    char align;
    bool flag;
    int16_t fifth;
    // The five locals start without a value, so unpacking has to set each of them.
    unpack_view_state(pack_view_state(c.first, c.second, c.align, c.flag, c.fifth), first, second,
                      align, flag, fifth);
    EXPECT_EQ(c.first, first);
    EXPECT_EQ(c.second, second);
    EXPECT_EQ(c.read_align, align);
    EXPECT_EQ(c.flag, flag);
    EXPECT_EQ(c.fifth, fifth);
  }
}

// The catalogue's bit-by-bit definition, to check the table-driven one against.
uint32_t bitwise_crc(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : data)
    for (int bit = 7; bit >= 0; --bit) {
      bool in = (byte >> bit) & 1;
      bool top = crc >> 31;
      // Bits enter highest first. The polynomial is applied when the incoming bit differs from the
      // one shifted out at the top.
      crc = (in != top) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
  return ~crc;
}

TEST(Crc, CheckValueEmptyMissingAndPieces) {
  TempDir dir;
  spit(dir.file("check"), "123456789");
  spit(dir.file("empty"), "");
  EXPECT_EQ(0xfc891918u, file_crc32(dir.file("check")));
  // With no bytes the start value of all ones is just inverted, which gives 0 and keeps an empty
  // file apart from a missing one.
  EXPECT_EQ(0u, file_crc32(dir.file("empty")));
  uint32_t missing = file_crc32(dir.file("missing"));
  EXPECT_EQ(0xffffffffu, missing);
  // A folder opens but cannot be read: unreadable like a missing file, not empty.
  EXPECT_EQ(0xffffffffu, file_crc32(dir.path()));
  char printed[16];
  std::snprintf(printed, sizeof printed, "%" PRIx32, missing);
  EXPECT_STREQ("ffffffff", printed);
  EXPECT_EQ(0xfc891918u, crc32_bzip2("123456789", 9));
  // The third argument is the finished CRC of the bytes before, so pieces can be chained without
  // undoing the final inversion.
  EXPECT_EQ(0xfc891918u, crc32_bzip2("6789", 4, crc32_bzip2("12345", 5)));
}

TEST(Crc, TableDrivenMatchesBitwiseOnEveryLengthAndAlignment) {
  std::string data;
  uint32_t x = 12345;
  for (int i = 0; i < 300000; ++i) {
    x = x * 1103515245u + 12345u;
    // The shift leaves nine bits and the cast keeps the lower eight of them.
    data += static_cast<char>(x >> 23);
  }
  for (size_t len = 0; len < 40; ++len)
    for (size_t off = 0; off < 8; ++off) {
      std::string piece = data.substr(off, len);
      ASSERT_EQ(bitwise_crc(piece), crc32_bzip2(piece.data() + 0, piece.size())) << len << " " << off;
      ASSERT_EQ(bitwise_crc(piece), crc32_bzip2(data.data() + off, len)) << len << " " << off;
    }
  // Long inputs take the four-lane path; every split of the length into lanes and tail.
  for (size_t len : {4095u, 4096u, 4097u, 4127u, 4128u, 4129u, 65537u, 99999u})
    for (size_t off : {0u, 3u}) {
      std::string piece = data.substr(off, len);
      ASSERT_EQ(bitwise_crc(piece), crc32_bzip2(data.data() + off, len)) << len << " " << off;
      // For 65537 bytes this splits into 5000 and 60537. Lengths below 5000 leave an empty second
      // piece, which must return the first CRC unchanged.
      size_t head = std::min<size_t>(len, 5000);
      uint32_t chained =
          crc32_bzip2(data.data() + off + head, len - head, crc32_bzip2(data.data() + off, head));
      EXPECT_EQ(bitwise_crc(piece), chained) << len << " " << off;
    }
  // A file larger than the read buffer, binary bytes kept (CR LF stays CR LF).
  TempDir dir;
  data += "\r\n\r\n";
  spit(dir.file("big"), data);
  EXPECT_EQ(bitwise_crc(data), file_crc32(dir.file("big")));
}

std::string inflate_all(const std::string& z, size_t size) {
  // The spare byte keeps the buffer non-empty for size 0 and lets a result one byte too long show
  // up in the comparison.
  std::string out(size + 1, '\0');
  uLongf len = out.size();
  EXPECT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                             reinterpret_cast<const Bytef*>(z.data()), z.size()));
  out.resize(len);
  return out;
}

TEST(Deflate, ZlibStreamsRoundTrip) {
  std::string empty = deflate("");
  EXPECT_GT(empty.size(), 2u);
  EXPECT_LT(empty.size(), 16u);
  EXPECT_EQ(0x78, static_cast<unsigned char>(empty[0]));
  EXPECT_EQ("", inflate_all(empty, 0));
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "F ! \x05 some packet text " + std::to_string(i) + "\n";
  std::string z = deflate(text);
  EXPECT_LT(z.size(), text.size() / 4);
  EXPECT_EQ(text, inflate_all(z, text.size()));
  // Incompressible input still fits: the output is sized with compressBound.
  std::string noise;
  uint32_t x = 7;
  for (int i = 0; i < 100000; ++i) {
    x = x * 1664525u + 1013904223u;
    noise += static_cast<char>(x >> 24);
  }
  std::string zn = deflate(noise);
  EXPECT_GT(zn.size(), noise.size());
  EXPECT_EQ(noise, inflate_all(zn, noise.size()));
}

// The stream is kept from call to call: each result must still be the very bytes zlib's
// one-shot compress2 at level 9 gives, whatever was compressed before it.
TEST(Deflate, EveryCallGivesTheOneShotStream) {
  const auto one_shot = [](const std::string& in) {
    uLongf len = compressBound(static_cast<uLong>(in.size()));
    std::string out(len, '\0');
    EXPECT_EQ(Z_OK, compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(in.data()),
                              static_cast<uLong>(in.size()), 9));
    out.resize(len);
    return out;
  };
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "c5..Carrot_" + std::to_string(i) + "@1:";
  // The big text comes first and again last, so state left over from any earlier call would change
  // a later stream.
  for (const std::string& in : {big, std::string(), std::string("h"), big.substr(0, 777), big})
    EXPECT_EQ(one_shot(in), deflate(in)) << in.size();
}

}  // namespace
