// Blending a masked picture and a rectangle with an opacity, at 15, 16 and 32 bits.
#include <random>

#include "display/allegro_api.h"
#include "display/translucent.h"
#include "tests/display/display_fixture.h"

namespace {

// Draws with translucent_masked_blit and translucent_rectfill into small memory bitmaps and reads
// the pixels back. The table holds results worked out by hand, the random test recomputes each
// channel from the formula, and the others pin down mask pixels, clipping, refused depths and the
// fourth byte. Tests take their bitmaps from bitmap(), which keeps ownership in made_. Members are
// destroyed in reverse order of declaration, so made_ has to stay below library_ for the bitmaps
// to go first.
class Blending : public ::testing::Test {
 protected:
  // Each bitmap made by a test is destroyed before the library stops.
  BITMAP* bitmap(int depth, int w, int h, int fill) {
    BITMAP* b = create_bitmap_ex(depth, w, h);
    clear_to_color(b, fill);
    // The returned pointer is borrowed and stays valid until the fixture goes, so loops can ask
    // for new bitmaps without freeing any.
    made_.emplace_back(b, &destroy_bitmap);
    return b;
  }

  MemoryLibrary library_;
  std::vector<std::unique_ptr<BITMAP, void (*)(BITMAP*)>> made_;
};

// Any depth other than 15 and 16 gets the 32-bit mask, so callers pass one of the three depths
// blended here.
int mask_of(int depth) { return depth == 15 ? MASK_COLOR_15 : depth == 16 ? MASK_COLOR_16 : MASK_COLOR_32; }

// Channels in each depth's own fields: 5 bits (6 for green at 16), or 8.
struct BlendCase {
  const char* label;
  // True uses source as the fill colour of translucent_rectfill, false as a one-colour picture for
  // translucent_masked_blit.
  bool rectangle;
  int depth, opacity;
  Rgb source, dest, expected;
};

// Two rows traced: at 32 bits opacity 60 moves 255 towards 0 by floor(-255 * 60 / 256) =
// floor(-59.8) = -60, giving 195, where truncation would give 196. At 16 bits opacity 100 is level
// 107 / 8 = 13, and a rectangle over its own colour loses one: 31 * 13 / 32 + 31 * 19 / 32 = 12 +
// 18 = 30.
const BlendCase kBlends[] = {
    // 32 bits: d + floor((s - d) * level / 256), level = opacity, 127 counting as 128.
    {"32 opacity 127 is the even average", false, 32, 127, {0, 0, 0}, {255, 255, 255}, {127, 127, 127}},
    {"32 opacity 128 is the even average", false, 32, 128, {0, 0, 0}, {255, 255, 255}, {127, 127, 127}},
    {"32 opacity 127 upwards", false, 32, 127, {255, 255, 255}, {0, 0, 0}, {127, 127, 127}},
    {"32 rounds down below the destination", false, 32, 60, {0, 0, 0}, {255, 255, 255}, {195, 195, 195}},
    {"32 per channel", false, 32, 200, {200, 100, 50}, {10, 20, 30}, {158, 82, 45}},
    {"32 opacity 1", false, 32, 1, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}},
    {"32 opacity 255 copies", false, 32, 255, {1, 2, 3}, {200, 200, 200}, {1, 2, 3}},
    {"32 opacity 0 draws nothing", false, 32, 0, {1, 2, 3}, {200, 200, 200}, {200, 200, 200}},
    {"32 opacity above 255 copies", false, 32, 400, {1, 2, 3}, {200, 200, 200}, {1, 2, 3}},
    // 15/16 bits: level (opacity + 7) / 8 out of 32.
    {"16 opacity 1 is level 1", false, 16, 1, {31, 63, 31}, {0, 0, 0}, {0, 1, 0}},
    {"16 opacity 7 is level 1", false, 16, 7, {31, 63, 31}, {0, 0, 0}, {0, 1, 0}},
    {"16 opacity 9 is level 2", false, 16, 9, {31, 63, 31}, {0, 0, 0}, {1, 3, 1}},
    {"16 opacity 128 is level 16", false, 16, 128, {31, 63, 31}, {0, 0, 0}, {15, 31, 15}},
    {"16 rounds down below the destination", false, 16, 100, {0, 0, 0}, {31, 63, 31}, {18, 37, 18}},
    {"16 opacity 248 still blends", false, 16, 248, {0, 0, 0}, {31, 63, 31}, {0, 1, 0}},
    {"16 opacity 250 copies", false, 16, 250, {3, 4, 5}, {31, 63, 31}, {3, 4, 5}},
    {"16 opacity 0 draws nothing", false, 16, 0, {3, 4, 5}, {31, 63, 31}, {31, 63, 31}},
    {"15 opacity 128 is level 16", false, 15, 128, {31, 31, 31}, {0, 0, 0}, {15, 15, 15}},
    {"15 per channel", false, 15, 200, {20, 10, 5}, {2, 4, 30}, {16, 8, 10}},
    // Rectangles: floor(c * level / full) + floor(d * (full - level) / full); at 32 bits
    // level = opacity + 1.
    {"32 rectangle 127 over 255", true, 32, 127, {0, 0, 0}, {255, 255, 255}, {127, 127, 127}},
    {"32 rectangle per channel", true, 32, 99, {255, 10, 0}, {0, 250, 101}, {99, 155, 61}},
    {"32 rectangle opacity 0 is level 1", true, 32, 0, {0, 0, 0}, {255, 255, 255}, {254, 254, 254}},
    {"32 rectangle opacity 255 fills", true, 32, 255, {9, 8, 7}, {255, 255, 255}, {9, 8, 7}},
    {"16 rectangle level 16", true, 16, 128, {31, 63, 31}, {0, 0, 0}, {15, 31, 15}},
    {"16 rectangle two floors", true, 16, 100, {31, 63, 31}, {31, 63, 31}, {30, 62, 30}},
    {"16 rectangle opacity 249 fills", true, 16, 249, {1, 2, 3}, {31, 63, 31}, {1, 2, 3}},
    {"16 rectangle opacity 0 draws nothing", true, 16, 0, {1, 2, 3}, {31, 63, 31}, {31, 63, 31}},
    {"15 rectangle level 4", true, 15, 30, {31, 31, 31}, {16, 16, 16}, {17, 17, 17}},
};

TEST_F(Blending, Table) {
  for (const BlendCase& c : kBlends) {
    SCOPED_TRACE(c.label);
    // A new destination for each row keeps one blend from becoming the background of the next.
    BITMAP* dest = bitmap(c.depth, 3, 2, raw_pixel(c.depth, c.dest.r, c.dest.g, c.dest.b));
    const int colour = raw_pixel(c.depth, c.source.r, c.source.g, c.source.b);
    if (c.rectangle) {
      translucent_rectfill(dest, 0, 0, 3, 2, colour, c.opacity);
    } else {
      BITMAP* source = bitmap(c.depth, 3, 2, colour);
      translucent_masked_blit(source, dest, 0, 0, c.opacity);
    }
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(raw_channels(dest, x, y), c.expected) << "pixel " << x << "," << y;
  }
}

// An independent per-channel reference over many random pixels and every opacity.
TEST_F(Blending, EveryOpacityMatchesTheChannelFormula) {
  // The fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int depth : {15, 16, 32}) {
    const int full = depth == 32 ? 256 : 32;
    const int top[3] = {depth == 32 ? 255 : 31, depth == 16 ? 63 : depth == 32 ? 255 : 31, depth == 32 ? 255 : 31};
    // The three bitmaps serve all 256 opacities because every pixel in them is rewritten before
    // each draw.
    BITMAP* source = bitmap(depth, 9, 1, 0);
    BITMAP* dest = bitmap(depth, 9, 1, 0);
    BITMAP* rect = bitmap(depth, 9, 1, 0);
    for (int opacity = 0; opacity <= 255; ++opacity) {
      // Channels are kept unpacked here because the draws overwrite dest and rect, while the
      // reference needs the values from before.
      int s[9][3], dd[9][3];
      for (int x = 0; x < 9; ++x) {
        for (int k = 0; k < 3; ++k) {
          s[x][k] = static_cast<int>(rng() % static_cast<unsigned>(top[k] + 1));
          dd[x][k] = static_cast<int>(rng() % static_cast<unsigned>(top[k] + 1));
        }
        // A random pixel equal to the mask would be skipped by the blit and break the formula. The
        // mask has no green, so a green of 1 moves the pixel off it, and the reference sees the
        // changed value too.
        if (raw_pixel(depth, s[x][0], s[x][1], s[x][2]) == mask_of(depth)) s[x][1] = 1;
        putpixel(source, x, 0, raw_pixel(depth, s[x][0], s[x][1], s[x][2]));
        putpixel(dest, x, 0, raw_pixel(depth, dd[x][0], dd[x][1], dd[x][2]));
        putpixel(rect, x, 0, raw_pixel(depth, dd[x][0], dd[x][1], dd[x][2]));
      }
      translucent_masked_blit(source, dest, 0, 0, opacity);
      translucent_rectfill(rect, 0, 0, 9, 1, raw_pixel(depth, s[0][0], s[0][1], s[0][2]), opacity);

      // Why 127 counts as 128: white over black then gives 255 * 128 / 256 = 127, while level 127
      // would give 126. At 15 and 16 bits the division rounds up, so opacity 9 is level 2.
      int level = depth == 32 ? (opacity == 127 ? 128 : opacity) : (opacity + 7) / 8;
      // (249 + 7) / 8 is the first level to reach 32, and 248 still gives 31. At 32 bits level 255
      // of 256 would turn white over black into 254, so 255 has to be a copy.
      const bool copy = depth == 32 ? opacity == 255 : opacity >= 249;
      // At 32 bits this level is at least 1, so opacity 0 still darkens or lightens a rectangle;
      // level 0 happens at 15 and 16 bits alone.
      int rect_level = depth == 32 ? opacity + 1 : (opacity + 7) / 8;
      const bool fill = depth == 32 ? opacity == 255 : rect_level >= 32;
      for (int x = 0; x < 9; ++x) {
        Rgb blended, filled;
        int* b = &blended.r;
        int* f = &filled.r;
        for (int k = 0; k < 3; ++k) {
          const int sv = s[x][k], dv = dd[x][k], cv = s[0][k];
          // Both products are non-negative, so the division rounds down and equals the table's
          // floor form: 0 over 255 at level 60 is 255 * 196 / 256 = 195.
          b[k] = copy ? sv : level == 0 ? dv : (sv * level + dv * (full - level)) / full;
          // Each product is divided separately, so the sum can be one lower than a single division
          // would give.
          f[k] = fill ? cv : rect_level == 0 ? dv : cv * rect_level / full + dv * (full - rect_level) / full;
        }
        ASSERT_EQ(raw_channels(dest, x, 0), blended) << "depth " << depth << " opacity " << opacity << " x " << x;
        ASSERT_EQ(raw_channels(rect, x, 0), filled) << "depth " << depth << " opacity " << opacity << " x " << x;
      }
    }
  }
}

// A mask pixel leaves its destination pixel exactly as it was, wherever it lies in the
// row (first or second of a pair, odd last pixel).
TEST_F(Blending, MaskPixelsLeaveTheDestination) {
  for (int depth : {15, 16, 32}) {
    const int keep = raw_pixel(depth, 3, 5, 7);
    const int paint = raw_pixel(depth, 20, 20, 20);
    for (int width : {4, 5}) {
      // The mask visits every column of an even and an odd width.
      for (int masked = 0; masked < width; ++masked) {
        BITMAP* source = bitmap(depth, width, 1, paint);
        putpixel(source, masked, 0, mask_of(depth));
        BITMAP* dest = bitmap(depth, width, 1, keep);
        // Halfway is enough to change all the other pixels: red 3 becomes 3 + 17 / 2 = 11, so a
        // pixel that equals keep was not drawn.
        translucent_masked_blit(source, dest, 0, 0, 128);
        for (int x = 0; x < width; ++x) {
          if (x == masked)
            EXPECT_EQ(getpixel(dest, x, 0), keep) << "depth " << depth << " mask at " << masked;
          else
            EXPECT_NE(getpixel(dest, x, 0), keep) << "depth " << depth << " pixel " << x;
        }
      }
    }
  }
}

// A picture half outside the destination is blended only where it overlaps, from the
// matching part of the picture.
TEST_F(Blending, PicturePartlyOutsideIsClipped) {
  for (int depth : {16, 32}) {
    BITMAP* source = bitmap(depth, 4, 4, 0);
    // Red encodes the column and green the row, so a pixel taken from the wrong place shows.
    // Source (2, 2) is (9, 9, 9), and none is black.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) putpixel(source, x, y, raw_pixel(depth, 4 * x + 1, 4 * y + 1, 9));
    struct Place {
      int x, y;
    };
    // The overlaps are 2 x 2 at the bottom right of the picture, 2 x 1 at its top left, and its
    // last column alone, three rows high.
    for (Place at : {Place{-2, -2}, Place{2, 3}, Place{-3, 1}}) {
      BITMAP* dest = bitmap(depth, 4, 4, 0);
      const int untouched = raw_pixel(depth, 0, 0, 0);
      // Both opacities copy at their depth, so the result can be compared with the source pixel
      // exactly.
      translucent_masked_blit(source, dest, at.x, at.y, depth == 32 ? 255 : 250);
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          // The source pixel that belongs at (x, y): with the picture at (-2, -2), destination (0,
          // 0) shows source (2, 2).
          const int u = x - at.x, v = y - at.y;
          const bool inside = u >= 0 && u < 4 && v >= 0 && v < 4;
          EXPECT_EQ(getpixel(dest, x, y), inside ? getpixel(source, u, v) : untouched)
              << "depth " << depth << " at " << at.x << "," << at.y << " pixel " << x << "," << y;
        }
      }
      // And blended, the same overlap.
      BITMAP* blended = bitmap(depth, 4, 4, 0);
      // Blue is 9 throughout and still 4 after halving, so a blended pixel differs from black even
      // where red and green of 1 fall to 0.
      translucent_masked_blit(source, blended, at.x, at.y, 128);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          const bool inside = x - at.x >= 0 && x - at.x < 4 && y - at.y >= 0 && y - at.y < 4;
          EXPECT_EQ(getpixel(blended, x, y) != untouched, inside) << x << "," << y;
        }
    }
    BITMAP* dest = bitmap(depth, 4, 4, 0);
    translucent_masked_blit(source, dest, 4, 0, 128);
    translucent_masked_blit(source, dest, -4, 0, 128);
    // The last two lengths are width and height, not a corner: ten columns from -10 end at -1,
    // just outside.
    translucent_rectfill(dest, -10, -10, 10, 10, raw_pixel(depth, 31, 31, 31), 128);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(getpixel(dest, x, y), 0) << "nothing overlaps";
    // The same size from (3, 3) overlaps in the corner pixel alone.
    translucent_rectfill(dest, 3, 3, 10, 10, raw_pixel(depth, 31, 31, 31), 255);
    EXPECT_NE(getpixel(dest, 3, 3), 0);
    EXPECT_EQ(getpixel(dest, 2, 3), 0);
  }
}

TEST_F(Blending, MixedOrUnsupportedDepthsDrawNothing) {
  BITMAP* source16 = bitmap(16, 2, 2, raw_pixel(16, 31, 0, 0));
  BITMAP* dest32 = bitmap(32, 2, 2, 0x123456);
  translucent_masked_blit(source16, dest32, 0, 0, 128);
  // Full opacity is tried as well, since a plain copy between depths must be refused just like a
  // blend.
  translucent_masked_blit(source16, dest32, 0, 0, 255);
  EXPECT_EQ(getpixel(dest32, 0, 0), 0x123456);
  BITMAP* source24 = bitmap(24, 2, 2, 0xFFFFFF);
  BITMAP* dest24 = bitmap(24, 2, 2, 0x101010);
  translucent_masked_blit(source24, dest24, 0, 0, 128);
  translucent_rectfill(dest24, 0, 0, 2, 2, 0xFFFFFF, 128);
  EXPECT_EQ(getpixel(dest24, 1, 1), 0x101010);
  // Nothing is compared after the null calls; returning from them is the check.
  translucent_masked_blit(nullptr, dest32, 0, 0, 128);
  translucent_rectfill(nullptr, 0, 0, 2, 2, 0, 128);
}

// At 32 bits a written pixel's fourth byte is 0, whatever the source or destination held.
TEST_F(Blending, FourthByteIsCleared) {
  // Both pictures carry 0x7F in the top byte, so a byte leaking from either one shows.
  BITMAP* source = bitmap(32, 2, 1, static_cast<int>(0x7F808080u));
  BITMAP* dest = bitmap(32, 2, 1, static_cast<int>(0x7F404040u));
  translucent_masked_blit(source, dest, 0, 0, 100);
  EXPECT_EQ(static_cast<uint32_t>(getpixel(dest, 0, 0)) >> 24, 0u);
  BITMAP* rect = bitmap(32, 2, 1, static_cast<int>(0x7F404040u));
  translucent_rectfill(rect, 0, 0, 2, 1, static_cast<int>(0x7F808080u), 100);
  EXPECT_EQ(static_cast<uint32_t>(getpixel(rect, 1, 0)) >> 24, 0u);
  // Level 101 gives 12928 / 256 = 50 plus 9920 / 256 = 38, so the low byte is 88 and the blend
  // still ran beside the cleared byte.
  EXPECT_EQ(getpixel(rect, 1, 0) & 0xFF, 0x80 * 101 / 256 + 0x40 * 155 / 256);
}

}  // namespace
