// Super2xSaI: each source pixel becomes a 2x2 block chosen from its 4x4 neighbourhood
//   B0 B1 B2 B3
//   c4 c5 c6 S2      (c5 is the pixel itself)
//   c1 c2 c3 S1
//   A0 A1 A2 A3
// by the published rules, blending with the masks of the colour depth. The region is
// first copied, widened by its edge pixels (one before, two after on each axis), into a
// work buffer kept from call to call, so the rules run without bounds tests and a frame
// allocates nothing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "display/allegro_api.h"
#include "display/magnifiers.h"

namespace {

// Filled in one step by init_2xsai; while its depth is 0, scale_2xsai returns without drawing.
SaiMasks masks;
std::vector<uint32_t> work;

// A run of `size` one bits moved up to the channel's place: shift 11 and size 5 give 0x1f << 11 =
// 0xf800.
uint32_t channel_bits(int shift, int size) { return ((1u << size) - 1) << shift; }

// Averages two packed pixels without unpacking them. The colour mask clears the lowest bit of each
// channel, so the shift cannot push a bit into the channel below; that bit is added back only
// where both pixels have it. Channel values 5 and 3 give 2 + 1 + 1 = 4, while 5 and 2 give 2 + 1 +
// 0 = 3, so halves round down.
inline uint32_t interpolate(uint32_t a, uint32_t b) {
  if (a == b) return a;
  return ((a & masks.colour) >> 1) + ((b & masks.colour) >> 1) + (a & b & masks.low_pixel);
}

// Averages four packed pixels; passing one colour three times mixes it 3 to 1 with the other. The
// upper bits are divided before adding, and the two lowest bits of each channel are summed apart
// so that their carry is not lost: 7, 7, 7 and 2 give x = 3 and y = 11 >> 2 = 2, together 5.
inline uint32_t q_interpolate(uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
  const uint32_t q = masks.quarter_colour, ql = masks.quarter_low;
  const uint32_t x = ((a & q) >> 2) + ((b & q) >> 2) + ((c & q) >> 2) + ((e & q) >> 2);
  // The last mask removes the remainder bits that the shift moves into the channel below.
  const uint32_t y = (((a & ql) + (b & ql) + (c & ql) + (e & ql)) >> 2) & ql;
  return x + y;
}

// Compares two outer pixels, c and e, with the rival colours a and b. The result is -1 when both
// equal a, 1 when both equal b, and 0 in mixed cases. The sign therefore favours the colour that
// the outer pixels do not show.
inline int get_result(uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
  int x = 0, y = 0, r = 0;
  if (a == c)
    ++x;
  else if (b == c)
    ++y;
  if (a == e)
    ++x;
  else if (b == e)
    ++y;
  if (x <= 1) ++r;
  if (y <= 1) --r;
  return r;
}

inline uint32_t read_pixel(const uint8_t* row, int x, int depth) {
  switch (depth) {
    case 15:
    case 16: {
      uint16_t v;
      // memcpy avoids reading the byte row through a pointer of another type.
      std::memcpy(&v, row + 2 * x, 2);
      return v;
    }
    case 24: {
      // The low byte comes first; write_pixel uses the same order, so an unblended pixel goes
      // through unchanged.
      const uint8_t* p = row + 3 * x;
      return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

inline void write_pixel(uint8_t* row, int x, int depth, uint32_t v) {
  switch (depth) {
    case 15:
    case 16: {
      const uint16_t p = static_cast<uint16_t>(v);
      std::memcpy(row + 2 * x, &p, 2);
      return;
    }
    case 24: {
      uint8_t* p = row + 3 * x;
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      return;
    }
    default:
      std::memcpy(row + 4 * x, &v, 4);
  }
}

// The region and its edge pixels into `work`, (w + 3) pixels a row, (h + 3) rows; the
// region's pixel (0, 0) lands at (1, 1).
void fill_work(BITMAP* source, int sx, int sy, int w, int h, int depth) {
  // One extra column before and two after: w = 4 gives seven columns, for c from -1 to 5.
  const int stride = w + 3;
  // A smaller region leaves the vector's capacity as it is, so memory is requested only when a
  // region needs more than has been reserved so far.
  work.resize(static_cast<size_t>(stride) * static_cast<size_t>(h + 3));
  for (int r = -1; r <= h + 1; ++r) {
    // Rows outside the region repeat its first or last row. The clamp needs h to be at least 1,
    // which scale_2xsai makes sure of before calling.
    const int src_row = sy + std::clamp(r, 0, h - 1);
    const uint8_t* line = reinterpret_cast<const uint8_t*>(bmp_read_line(source, src_row));
    uint32_t* out = &work[static_cast<size_t>(r + 1) * static_cast<size_t>(stride)];
    for (int c = -1; c <= w + 1; ++c) out[c + 1] = read_pixel(line, sx + std::clamp(c, 0, w - 1), depth);
  }
}

}  // namespace

// Works out the blending masks from Allegro's channel shifts as they are at the time of the call,
// so it has to run again if the pixel layout changes. Returns 0, or -1 for another depth, in which
// case the previous masks stay in force.
int init_2xsai(int depth) {
  int r_shift, g_shift, b_shift, r_size = 8, g_size = 8, b_size = 8;
  switch (depth) {
    case 15:
      r_shift = _rgb_r_shift_15, g_shift = _rgb_g_shift_15, b_shift = _rgb_b_shift_15;
      r_size = g_size = b_size = 5;
      break;
    case 16:
      r_shift = _rgb_r_shift_16, g_shift = _rgb_g_shift_16, b_shift = _rgb_b_shift_16;
      r_size = b_size = 5;
      g_size = 6;
      break;
    case 24:
      r_shift = _rgb_r_shift_24, g_shift = _rgb_g_shift_24, b_shift = _rgb_b_shift_24;
      break;
    case 32:
      r_shift = _rgb_r_shift_32, g_shift = _rgb_g_shift_32, b_shift = _rgb_b_shift_32;
      break;
    default:
      return -1;
  }
  const uint32_t all = channel_bits(r_shift, r_size) | channel_bits(g_shift, g_size) | channel_bits(b_shift, b_size);
  // With 16 bits and shifts 11, 5 and 0, lowest is 0x0821 and two_lowest is 0x1863, which leaves
  // 0xf7de for halving and 0xe79c for quartering.
  const uint32_t lowest = 1u << r_shift | 1u << g_shift | 1u << b_shift;
  const uint32_t two_lowest = 3u << r_shift | 3u << g_shift | 3u << b_shift;
  SaiMasks m;
  m.depth = depth;
  m.colour = all & ~lowest;
  m.low_pixel = lowest;
  m.quarter_colour = all & ~two_lowest;
  m.quarter_low = two_lowest;
  m.red_blue = static_cast<uint32_t>(makecol_depth(depth, 255, 0, 255));
  m.green = static_cast<uint32_t>(makecol_depth(depth, 0, 255, 0));
  // Repeated in the upper half, a mask also fits two 16-bit pixels packed in one word. The pixels
  // read here have a zero upper half, so the repeat does not affect them.
  if (depth <= 16) {
    for (uint32_t* v : {&m.colour, &m.low_pixel, &m.quarter_colour, &m.quarter_low, &m.red_blue, &m.green})
      *v |= *v << 16;
  }
  masks = m;
  return 0;
}

const SaiMasks& sai_masks() { return masks; }

// Doubles a region of source into dest, both of which must have the depth given to init_2xsai;
// otherwise nothing is drawn. The region is clipped to both bitmaps before any pixel is touched.
void scale_2xsai(BITMAP* source, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
  if (!source || !dest || masks.depth == 0) return;
  const int depth = masks.depth;
  if (bitmap_color_depth(source) != depth || bitmap_color_depth(dest) != depth) return;

  // The source region within the source bitmap.
  if (sx < 0) {
    // Each source column cut off moves the result two pixels right: sx = -3, w = 10, dx = 0 become
    // sx = 0, w = 7, dx = 6.
    w += sx;
    dx -= 2 * sx;
    sx = 0;
  }
  if (sy < 0) {
    h += sy;
    dy -= 2 * sy;
    sy = 0;
  }
  w = std::min(w, source->w - sx);
  h = std::min(h, source->h - sy);
  // The result within the destination: a negative position skips whole source pixels.
  if (dx < 0) {
    // Rounded up: dx = -3 skips two source pixels and leaves dx = 1, so dx is never negative
    // afterwards.
    const int skip = (1 - dx) / 2;
    sx += skip;
    w -= skip;
    dx += 2 * skip;
  }
  if (dy < 0) {
    const int skip = (1 - dy) / 2;
    sy += skip;
    h -= skip;
    dy += 2 * skip;
  }
  // Also rounded up, so that an odd remaining width keeps a source pixel of which just the left
  // half fits: five free columns allow w = 3.
  w = std::min(w, (dest->w - dx + 1) / 2);
  h = std::min(h, (dest->h - dy + 1) / 2);
  if (w <= 0 || h <= 0) return;
  // Regions under four pixels on either axis are doubled plainly.
  if (w < 4 || h < 4) {
    stretch_blit(source, dest, sx, sy, w, h, dx, dy, 2 * w, 2 * h);
    return;
  }

  acquire_bitmap(source);
  // The rules read from this copy alone, so writing the result cannot disturb pixels still to be
  // read.
  fill_work(source, sx, sy, w, h, depth);
  release_bitmap(source);

  const int stride = w + 3;
  const bool last_column_fits = dx + 2 * w <= dest->w;
  const bool last_row_fits = dy + 2 * h <= dest->h;
  acquire_bitmap(dest);
  for (int y = 0; y < h; ++y) {
    const uint32_t* above = &work[static_cast<size_t>(y) * static_cast<size_t>(stride)];
    const uint32_t* here = above + stride;
    const uint32_t* below = here + stride;
    const uint32_t* below2 = below + stride;
    uint8_t* out1 = reinterpret_cast<uint8_t*>(bmp_write_line(dest, dy + 2 * y));
    // A null out2 marks a bottom row whose lower half falls outside dest.
    uint8_t* out2 = (y < h - 1 || last_row_fits) ? reinterpret_cast<uint8_t*>(bmp_write_line(dest, dy + 2 * y + 1))
                                                 : nullptr;
    for (int x = 0; x < w; ++x) {
      // Column x of the region sits at x + 1 of the work rows.
      const uint32_t colorB0 = above[x], colorB1 = above[x + 1], colorB2 = above[x + 2], colorB3 = above[x + 3];
      const uint32_t color4 = here[x], color5 = here[x + 1], color6 = here[x + 2], colorS2 = here[x + 3];
      const uint32_t color1 = below[x], color2 = below[x + 1], color3 = below[x + 2], colorS1 = below[x + 3];
      const uint32_t colorA0 = below2[x], colorA1 = below2[x + 1], colorA2 = below2[x + 2], colorA3 = below2[x + 3];
      uint32_t product1a, product1b, product2a, product2b;

      // One diagonal of the 2x2 group matches and the other does not: the right half of the block
      // takes the matching colour, which carries the diagonal line on without a step.
      if (color2 == color6 && color5 != color3) {
        product2b = product1b = color2;
      } else if (color5 == color3 && color2 != color6) {
        product2b = product1b = color5;
      } else if (color5 == color3 && color2 == color6) {
        int r = 0;
        // Both diagonals match, so the four corners around the group vote. If every outer pair
        // equals color6, r is -4 and color5 wins: the colour rarer in the surroundings is taken as
        // the line, the commoner as the background. A tie blends the two.
        r += get_result(color6, color5, color1, colorA1);
        r += get_result(color6, color5, color4, colorB1);
        r += get_result(color6, color5, colorA2, colorS1);
        r += get_result(color6, color5, colorB2, colorS2);
        if (r > 0)
          product2b = product1b = color6;
        else if (r < 0)
          product2b = product1b = color5;
        else
          product2b = product1b = interpolate(color5, color6);
      } else {
        // Neither diagonal matches. The lower right pixel blends the two below, with 3 to 1 weight
        // where a vertical edge bends away in the row beneath.
        if (color6 == color3 && color3 == colorA1 && color2 != colorA2 && color3 != colorA0)
          product2b = q_interpolate(color3, color3, color3, color2);
        else if (color5 == color2 && color2 == colorA2 && colorA1 != color3 && color2 != colorA3)
          product2b = q_interpolate(color2, color2, color2, color3);
        else
          product2b = interpolate(color2, color3);

        // The same test turned upside down, with the B row in place of the A row.
        if (color6 == color3 && color6 == colorB1 && color5 != colorB2 && color6 != colorB0)
          product1b = q_interpolate(color6, color6, color6, color5);
        else if (color5 == color2 && color5 == colorB2 && colorB1 != color6 && color5 != colorB3)
          product1b = q_interpolate(color6, color5, color5, color5);
        else
          product1b = interpolate(color5, color6);
      }

      // The lower left pixel is color2, unless color5 runs on as a line past it; then it is half
      // of each.
      if (color5 == color3 && color2 != color6 && color4 == color5 && color5 != colorA2)
        product2a = interpolate(color2, color5);
      else if (color5 == color1 && color6 == color5 && color4 != color2 && color5 != colorA0)
        product2a = interpolate(color2, color5);
      else
        product2a = color2;

      // The mirror image of the test above, with rows and the roles of color5 and color2
      // exchanged.
      if (color2 == color6 && color5 != color3 && color1 == color2 && color2 != colorB2)
        product1a = interpolate(color2, color5);
      else if (color4 == color2 && color3 == color2 && color1 != color5 && color2 != colorB0)
        product1a = interpolate(color2, color5);
      else
        product1a = color5;

      const int ox = dx + 2 * x;
      const bool second_fits = x < w - 1 || last_column_fits;
      write_pixel(out1, ox, depth, product1a);
      if (second_fits) write_pixel(out1, ox + 1, depth, product1b);
      if (out2) {
        write_pixel(out2, ox, depth, product2a);
        if (second_fits) write_pixel(out2, ox + 1, depth, product2b);
      }
    }
  }
  // Ends the direct line access, which Allegro wants done before the bitmap is released.
  bmp_unwrite_line(dest);
  release_bitmap(dest);
}
