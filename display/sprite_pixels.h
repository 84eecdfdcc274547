#pragma once
// Per-pixel work on memory bitmaps at 15, 16 and 32 bits: the channels of a pixel and a
// pixel from channels, chosen once per picture rather than once per pixel.
#include <cstdint>

#include "display/allegro_api.h"

template <int Depth>
struct PixelFormat;

template <>
struct PixelFormat<32> {
  using Word = uint32_t;
  static int r(Word c) { return static_cast<int>(c >> _rgb_r_shift_32 & 0xFF); }
  static int g(Word c) { return static_cast<int>(c >> _rgb_g_shift_32 & 0xFF); }
  static int b(Word c) { return static_cast<int>(c >> _rgb_b_shift_32 & 0xFF); }
  static Word make(int r, int g, int b) {
    return static_cast<Word>(r) << _rgb_r_shift_32 | static_cast<Word>(g) << _rgb_g_shift_32 |
           static_cast<Word>(b) << _rgb_b_shift_32;
  }
};

template <>
struct PixelFormat<16> {
  using Word = uint16_t;
  static int r(Word c) { return getr16(c); }
  static int g(Word c) { return getg16(c); }
  static int b(Word c) { return getb16(c); }
  static Word make(int r, int g, int b) { return static_cast<Word>(makecol16(r, g, b)); }
};

template <>
struct PixelFormat<15> {
  using Word = uint16_t;
  static int r(Word c) { return getr15(c); }
  static int g(Word c) { return getg15(c); }
  static int b(Word c) { return getb15(c); }
  static Word make(int r, int g, int b) { return static_cast<Word>(makecol15(r, g, b)); }
};

template <int Depth>
inline typename PixelFormat<Depth>::Word* pixel_row(BITMAP* bitmap, int y) {
  return reinterpret_cast<typename PixelFormat<Depth>::Word*>(bitmap->line[y]);
}

// Calls work.template operator()<Depth>() for the bitmap's depth; false at another depth.
template <typename Work>
bool with_depth(BITMAP* bitmap, Work&& work) {
  switch (bitmap_color_depth(bitmap)) {
    case 32: work.template operator()<32>(); return true;
    case 16: work.template operator()<16>(); return true;
    case 15: work.template operator()<15>(); return true;
    default: return false;
  }
}
