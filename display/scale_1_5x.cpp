// The 1.5x magnifier: each 2x2 source block A B / C D becomes
//   A        (A+B)/2      B
//   (A+C)/2  (A+B+C+D)/4  (B+D)/2
//   C        (C+D)/2      D
// averaged per channel at 32 bits, rounded down, the fourth byte of an average 0.
#include <algorithm>
#include <cstdint>

#include "display/allegro_api.h"
#include "display/magnifiers.h"

namespace {

constexpr uint32_t HALF = 0x00FEFEFE, LOW = 0x00010101;
constexpr uint32_t RB = 0x00FF00FF, G = 0x0000FF00;

inline uint32_t avg2(uint32_t a, uint32_t b) { return ((a & HALF) >> 1) + ((b & HALF) >> 1) + (a & b & LOW); }

inline uint32_t avg4(uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
  const uint32_t rb = (((a & RB) + (b & RB) + (c & RB) + (e & RB)) >> 2) & RB;
  const uint32_t g = (((a & G) + (b & G) + (c & G) + (e & G)) >> 2) & G;
  return rb | g;
}

}  // namespace

void scale_1_5x_clipped(BITMAP* source, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h,
                        int clip_right, int clip_bottom) {
  if (!source || !dest) return;
  if (bitmap_color_depth(source) != 32 || bitmap_color_depth(dest) != 32) return;
  // Only pixels of the source bitmap are read.
  if (sx < 0 || sy < 0) return;
  w = std::min(w, source->w - sx);
  h = std::min(h, source->h - sy);
  if (w <= 0 || h <= 0) return;
  const int right = std::min(clip_right, dest->w);
  const int bottom = std::min(clip_bottom, dest->h);

  // Whole blocks left of or above the destination are skipped: two source pixels for
  // every three destination pixels of overhang.
  int first_bx = 0, first_by = 0;
  if (dx < 0) first_bx = -dx / 3;
  if (dy < 0) first_by = -dy / 3;
  const int blocks_x = (w + 1) / 2, blocks_y = (h + 1) / 2;
  const int last_x = sx + w - 1, last_y = sy + h - 1;
  // The partner of an odd last column or row: just beyond the region when the bitmap
  // holds it, else the last one again.
  const int beyond_x = std::min(last_x + 1, source->w - 1);
  const int beyond_y = std::min(last_y + 1, source->h - 1);

  acquire_bitmap(dest);
  for (int by = first_by; by < blocks_y; ++by) {
    const int y0 = sy + 2 * by;
    const int y1 = y0 + 1 <= last_y ? y0 + 1 : beyond_y;
    const uint32_t* top = reinterpret_cast<const uint32_t*>(bmp_read_line(source, y0));
    const uint32_t* low = reinterpret_cast<const uint32_t*>(bmp_read_line(source, y1));
    const int oy = dy + 3 * by;
    if (oy >= bottom) break;
    uint32_t* rows[3];
    for (int r = 0; r < 3; ++r) {
      const int y = oy + r;
      rows[r] = y >= 0 && y < bottom ? reinterpret_cast<uint32_t*>(bmp_write_line(dest, y)) : nullptr;
    }
    for (int bx = first_bx; bx < blocks_x; ++bx) {
      const int x0 = sx + 2 * bx;
      const int x1 = x0 + 1 <= last_x ? x0 + 1 : beyond_x;
      const int ox = dx + 3 * bx;
      if (ox >= right) break;
      const uint32_t a = top[x0], b = top[x1], c = low[x0], e = low[x1];
      const uint32_t block[3][3] = {
          {a, avg2(a, b), b}, {avg2(a, c), avg4(a, b, c, e), avg2(b, e)}, {c, avg2(c, e), e}};
      for (int r = 0; r < 3; ++r) {
        if (!rows[r]) continue;
        for (int k = 0; k < 3; ++k) {
          const int x = ox + k;
          if (x >= 0 && x < right) rows[r][x] = block[r][k];
        }
      }
    }
  }
  bmp_unwrite_line(dest);
  release_bitmap(dest);
}
