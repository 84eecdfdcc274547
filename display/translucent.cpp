// The blends work row by row on the bitmaps' memory. Each pixel is spread into a 32-bit
// word with its channels apart (at 15/16 bits green moves to the upper half), so one
// multiplication per term blends all three channels without carries between them.
#include "display/translucent.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/allegro_api.h"

namespace {

// The spread layouts: red and blue in the lower half, green in the upper half.
constexpr uint32_t SPREAD_15 = 0x03E07C1F;
// The gaps leave room for the product: a 5-bit channel times 32 needs 10 bits, and green, 6 bits
// wide here, ends exactly at bit 31 (63 * 32 = 2016, below 2048).
constexpr uint32_t SPREAD_16 = 0x07E0F81F;
constexpr uint32_t RB_32 = 0x00FF00FF;
constexpr uint32_t G_32 = 0x0000FF00;

// The pixel is copied into both halves and the layout picks each channel from one of them. Bits
// above 15 in `c` would mix into the green copy, so callers pass 16-bit values.
inline uint32_t spread(uint32_t c, uint32_t layout) { return (c | (c << 16)) & layout; }
inline uint32_t gather(uint32_t c) { return (c | (c >> 16)) & 0xFFFF; }

// floor((s * level + d * (32 - level)) / 32) per channel.
inline uint16_t blend_16(uint32_t s, uint32_t dst, uint32_t level, uint32_t layout) {
  // The two weights add up to 32, so no channel outgrows its field. For example, 31 over 0 at
  // level 16 gives 496 >> 5 = 15.
  const uint32_t mixed = (spread(s, layout) * level + spread(dst, layout) * (32 - level)) >> 5;
  // The shift leaves each channel's fraction bits in the gap below it; the mask drops them before
  // green is folded back down.
  return static_cast<uint16_t>(gather(mixed & layout));
}

// floor((s * level + d * (256 - level)) / 256) per channel; the fourth byte 0.
inline uint32_t blend_32(uint32_t s, uint32_t dst, uint32_t level) {
  const uint32_t inv = 256 - level;
  // Red and blue share one multiplication because 255 * 256 still fits in 16 bits. 200 over 100 at
  // level 64 gives (12800 + 19200) >> 8 = 125.
  const uint32_t rb = (((s & RB_32) * level + (dst & RB_32) * inv) >> 8) & RB_32;
  const uint32_t g = (((s & G_32) * level + (dst & G_32) * inv) >> 8) & G_32;
  return rb | g;
}

// A rectangle cut to the bitmap's edges; false when nothing remains.
bool clip(const BITMAP* dest, int& x, int& y, int& w, int& h, int* sx = nullptr, int* sy = nullptr) {
  // What is cut off at the left must also be skipped in the source: x = -5 with w = 20 becomes x =
  // 0, w = 15 and sx 5 further on.
  if (x < 0) {
    if (sx) *sx -= x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    if (sy) *sy -= y;
    h += y;
    y = 0;
  }
  // A rectangle wholly past an edge ends with a width or height of zero or less, which the return
  // value reports.
  w = std::min(w, dest->w - x);
  h = std::min(h, dest->h - y);
  return w > 0 && h > 0;
}

bool blendable_depth(int depth) { return depth == 15 || depth == 16 || depth == 32; }

// Nothing is bounds-checked here, so the rectangle must have been through clip first, and Pixel
// must match the depth of both bitmaps.
template <class Pixel, class Blend>
void blend_rows(BITMAP* source, BITMAP* dest, int sx, int sy, int x, int y, int w, int h, Pixel mask,
                Blend blend) {
  acquire_bitmap(dest);
  for (int row = 0; row < h; ++row) {
    // The cast comes before the offset, so that sx counts pixels and not bytes.
    const Pixel* s = reinterpret_cast<const Pixel*>(bmp_read_line(source, sy + row)) + sx;
    Pixel* out = reinterpret_cast<Pixel*>(bmp_write_line(dest, y + row)) + x;
    for (int i = 0; i < w; ++i)
      if (s[i] != mask) out[i] = blend(s[i], out[i]);
  }
  bmp_unwrite_line(dest);
  release_bitmap(dest);
}

}  // namespace

void translucent_masked_blit(BITMAP* source, BITMAP* dest, int x, int y, int opacity) {
  if (!source || !dest) return;
  int sx = 0, sy = 0, w = source->w, h = source->h;
  if (!clip(dest, x, y, w, h, &sx, &sy)) return;
  const int depth = bitmap_color_depth(dest);
  // This test precedes the plain copies below, so an unsupported or differing depth draws nothing
  // even at full opacity.
  if (bitmap_color_depth(source) != depth || !blendable_depth(depth)) return;
  opacity = std::min(opacity, 255);

  if (depth == 32) {
    if (opacity == 255) {
      masked_blit(source, dest, sx, sy, x, y, w, h);
      return;
    }
    // 127 and 128 both give the even average.
    const uint32_t level = opacity == 127 ? 128 : static_cast<uint32_t>(std::max(opacity, 0));
    if (level == 0) return;
    blend_rows<uint32_t>(source, dest, sx, sy, x, y, w, h, static_cast<uint32_t>(MASK_COLOR_32),
                         [level](uint32_t s, uint32_t o) { return blend_32(s, o, level); });
    return;
  }
  // From 249 the level would be 256 / 8 = 32, the source alone; 248 still gives 31.
  if (opacity >= 249) {
    masked_blit(source, dest, sx, sy, x, y, w, h);
    return;
  }
  // Rounded up, so opacity 1 to 8 gives level 1, while 0 or less draws nothing.
  const int level = (opacity + 7) / 8;
  if (level <= 0) return;
  const uint32_t layout = depth == 15 ? SPREAD_15 : SPREAD_16;
  const uint16_t mask = static_cast<uint16_t>(depth == 15 ? MASK_COLOR_15 : MASK_COLOR_16);
  const uint32_t l = static_cast<uint32_t>(level);
  blend_rows<uint16_t>(source, dest, sx, sy, x, y, w, h, mask,
                       [l, layout](uint16_t s, uint16_t o) { return blend_16(s, o, l, layout); });
}

void translucent_rectfill(BITMAP* dest, int x, int y, int w, int h, int colour, int opacity) {
  if (!dest) return;
  if (!clip(dest, x, y, w, h)) return;
  const int depth = bitmap_color_depth(dest);
  if (!blendable_depth(depth)) return;
  opacity = std::min(opacity, 255);

  if (depth == 32) {
    if (opacity == 255) {
      // rectfill takes inclusive corners, hence the - 1.
      rectfill(dest, x, y, x + w - 1, y + h - 1, colour);
      return;
    }
    const uint32_t level = static_cast<uint32_t>(opacity + 1);
    // Only a negative opacity leaves here; 0 still blends at level 1 of 256.
    if (opacity + 1 <= 0) return;
    const uint32_t c = static_cast<uint32_t>(colour);
    // The colour's share is the same for every pixel.
    const uint32_t share = (((c & RB_32) * level >> 8) & RB_32) | (((c & G_32) * level >> 8) & G_32);
    const uint32_t inv = 256 - level;
    acquire_bitmap(dest);
    for (int row = 0; row < h; ++row) {
      uint32_t* out = reinterpret_cast<uint32_t*>(bmp_write_line(dest, y + row)) + x;
      for (int i = 0; i < w; ++i) {
        const uint32_t o = out[i];
        // Both terms are rounded down separately, and as the weights add up to 256 their sum stays
        // within 255, so plain addition carries nothing into the next channel.
        out[i] = share + ((((o & RB_32) * inv) >> 8) & RB_32) + ((((o & G_32) * inv) >> 8) & G_32);
      }
    }
    bmp_unwrite_line(dest);
    release_bitmap(dest);
    return;
  }
  const int level = (opacity + 7) / 8;
  if (level <= 0) return;
  if (level >= 32) {
    rectfill(dest, x, y, x + w - 1, y + h - 1, colour);
    return;
  }
  const uint32_t layout = depth == 15 ? SPREAD_15 : SPREAD_16;
  const uint32_t l = static_cast<uint32_t>(level);
  // Worked out once for the whole rectangle; a channel of 31 at level 8 contributes 248 >> 5 = 7.
  const uint32_t share = ((spread(static_cast<uint32_t>(colour) & 0xFFFF, layout) * l) >> 5) & layout;
  acquire_bitmap(dest);
  for (int row = 0; row < h; ++row) {
    uint16_t* out = reinterpret_cast<uint16_t*>(bmp_write_line(dest, y + row)) + x;
    for (int i = 0; i < w; ++i) {
      const uint32_t kept = ((spread(out[i], layout) * (32 - l)) >> 5) & layout;
      // Continuing that example over a destination channel of 31, kept is 744 >> 5 = 23 and the
      // result 30.
      out[i] = static_cast<uint16_t>(gather(share + kept));
    }
  }
  bmp_unwrite_line(dest);
  release_bitmap(dest);
}
