// The 1.5x and Super2xSaI magnifiers.
#include "display/allegro_api.h"
#include "display/magnifiers.h"
#include "tests/display/display_fixture.h"

namespace {

class Magnifier : public ::testing::Test {
 protected:
  BITMAP* bitmap(int depth, int w, int h, int fill = 0) {
    BITMAP* b = create_bitmap_ex(depth, w, h);
    clear_to_color(b, fill);
    made_.emplace_back(b, &destroy_bitmap);
    return b;
  }
  // Whether two bitmaps hold the same pixels.
  static ::testing::AssertionResult same_pixels(BITMAP* a, BITMAP* b) {
    if (a->w != b->w || a->h != b->h) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a->h; ++y)
      for (int x = 0; x < a->w; ++x)
        if (getpixel(a, x, y) != getpixel(b, x, y))
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << getpixel(a, x, y)
                                               << " against " << getpixel(b, x, y);
    return ::testing::AssertionSuccess();
  }

  MemoryLibrary library_;
  std::vector<std::unique_ptr<BITMAP, void (*)(BITMAP*)>> made_;
};

int rgb32(int r, int g, int b) { return r << 16 | g << 8 | b; }

// ---- 1.5x ----

TEST_F(Magnifier, OneAndAHalfTurnsEachBlockOfFourIntoNine) {
  const int a = rgb32(10, 20, 30), b = rgb32(20, 40, 60), c = rgb32(30, 60, 90), e = rgb32(41, 81, 121);
  BITMAP* source = bitmap(32, 2, 2);
  putpixel(source, 0, 0, a);
  putpixel(source, 1, 0, b);
  putpixel(source, 0, 1, c);
  putpixel(source, 1, 1, e);
  BITMAP* dest = bitmap(32, 3, 3, 0x777777);
  scale_1_5x_clipped(source, dest, 0, 0, 0, 0, 2, 2, 100, 100);
  // Averages per channel rounded down.
  const int expected[3][3] = {{a, rgb32(15, 30, 45), b},
                              {rgb32(20, 40, 60), rgb32(25, 50, 75), rgb32(30, 60, 90)},
                              {c, rgb32(35, 70, 105), e}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(getpixel(dest, x, y), expected[y][x]) << x << "," << y;
}

TEST_F(Magnifier, OneAndAHalfAveragesHaveAZeroFourthByte) {
  const int a = static_cast<int>(0xFF102030u), b = static_cast<int>(0xFF304050u);
  BITMAP* source = bitmap(32, 2, 2, a);
  putpixel(source, 1, 0, b);
  putpixel(source, 1, 1, b);
  BITMAP* dest = bitmap(32, 3, 3);
  scale_1_5x_clipped(source, dest, 0, 0, 0, 0, 2, 2, 100, 100);
  EXPECT_EQ(getpixel(dest, 1, 0), rgb32(0x20, 0x30, 0x40));
  EXPECT_EQ(getpixel(dest, 1, 1), rgb32(0x20, 0x30, 0x40));
  EXPECT_EQ(getpixel(dest, 0, 1), rgb32(0x10, 0x20, 0x30));
  EXPECT_EQ(getpixel(dest, 0, 0), a) << "a corner is the source pixel itself";
}

// An odd last column takes its partner from just beyond the region while the bitmap holds
// it, else repeats itself; likewise an odd last row.
TEST_F(Magnifier, OneAndAHalfOddRegion) {
  const int p0 = rgb32(0, 0, 0), p1 = rgb32(100, 100, 100), p2 = rgb32(200, 200, 200), p3 = rgb32(50, 0, 250);
  BITMAP* row = bitmap(32, 4, 1);
  putpixel(row, 0, 0, p0);
  putpixel(row, 1, 0, p1);
  putpixel(row, 2, 0, p2);
  putpixel(row, 3, 0, p3);

  BITMAP* inside = bitmap(32, 6, 3);
  scale_1_5x_clipped(row, inside, 0, 0, 0, 0, 3, 1, 100, 100);
  EXPECT_EQ(getpixel(inside, 3, 0), p2);
  EXPECT_EQ(getpixel(inside, 4, 0), rgb32(125, 100, 225)) << "averaged with the column beyond the region";
  EXPECT_EQ(getpixel(inside, 5, 0), p3);
  EXPECT_EQ(getpixel(inside, 3, 2), p2) << "the row beyond the bitmap repeats the last";

  BITMAP* edge = bitmap(32, 6, 3);
  scale_1_5x_clipped(row, edge, 1, 0, 0, 0, 3, 1, 100, 100);
  EXPECT_EQ(getpixel(edge, 0, 0), p1);
  EXPECT_EQ(getpixel(edge, 1, 0), rgb32(150, 150, 150));
  EXPECT_EQ(getpixel(edge, 3, 0), p3);
  EXPECT_EQ(getpixel(edge, 4, 0), p3) << "at the bitmap's edge the last column repeats";
  EXPECT_EQ(getpixel(edge, 5, 0), p3);
}

TEST_F(Magnifier, OneAndAHalfClipsTheDestination) {
  BITMAP* source = bitmap(32, 8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) putpixel(source, x, y, rgb32(x * 20, y * 20, 7));
  BITMAP* whole = bitmap(32, 12, 12, 1);
  scale_1_5x_clipped(source, whole, 0, 0, 0, 0, 8, 8, 100, 100);

  // Left of and above the destination: the overhang's blocks are skipped.
  BITMAP* shifted = bitmap(32, 12, 12, 1);
  scale_1_5x_clipped(source, shifted, 0, 0, -4, -7, 8, 8, 100, 100);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool drawn = x + 4 < 12 && y + 7 < 12;
      EXPECT_EQ(getpixel(shifted, x, y), drawn ? getpixel(whole, x + 4, y + 7) : 1) << x << "," << y;
    }

  // Only left of clip_right and above clip_bottom.
  BITMAP* clipped = bitmap(32, 12, 12, 1);
  scale_1_5x_clipped(source, clipped, 0, 0, 0, 0, 8, 8, 7, 5);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(getpixel(clipped, x, y), x < 7 && y < 5 ? getpixel(whole, x, y) : 1) << x << "," << y;

  BITMAP* other_depth = bitmap(16, 12, 12, 1);
  scale_1_5x_clipped(source, other_depth, 0, 0, 0, 0, 8, 8, 100, 100);
  EXPECT_EQ(getpixel(other_depth, 0, 0), 1) << "32-bit pixels only";
}

// ---- Super2xSaI ----

TEST_F(Magnifier, SaiMasksPerDepth) {
  struct Row {
    int depth;
    uint32_t colour, low, quarter, quarter_low;
  };
  const Row rows[] = {{15, 0x7BDE7BDE, 0x04210421, 0x739C739C, 0x0C630C63},
                      {16, 0xF7DEF7DE, 0x08210821, 0xE79CE79C, 0x18631863},
                      {24, 0xFEFEFE, 0x010101, 0xFCFCFC, 0x030303},
                      {32, 0xFEFEFE, 0x010101, 0xFCFCFC, 0x030303}};
  for (const Row& r : rows) {
    ASSERT_EQ(init_2xsai(r.depth), 0);
    const SaiMasks& m = sai_masks();
    EXPECT_EQ(m.depth, r.depth);
    EXPECT_EQ(m.colour, r.colour) << r.depth;
    EXPECT_EQ(m.low_pixel, r.low) << r.depth;
    EXPECT_EQ(m.quarter_colour, r.quarter) << r.depth;
    EXPECT_EQ(m.quarter_low, r.quarter_low) << r.depth;
  }
  EXPECT_EQ(sai_masks().red_blue, 0xFF00FFu);
  EXPECT_EQ(sai_masks().green, 0x00FF00u);
  ASSERT_EQ(init_2xsai(16), 0);
  EXPECT_EQ(sai_masks().red_blue, 0xF81FF81Fu);
  EXPECT_EQ(init_2xsai(8), -1);
  EXPECT_EQ(init_2xsai(0), -1);
  EXPECT_EQ(sai_masks().depth, 16) << "an unsupported depth changes nothing";
}

TEST_F(Magnifier, SaiKeepsFlatAreasFlat) {
  for (int depth : {15, 16, 24, 32}) {
    ASSERT_EQ(init_2xsai(depth), 0);
    const int colour = makecol_depth(depth, 90, 140, 200);
    BITMAP* source = bitmap(depth, 7, 6, colour);
    BITMAP* dest = bitmap(depth, 14, 12, 0);
    scale_2xsai(source, dest, 0, 0, 0, 0, 7, 6);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 14; ++x) ASSERT_EQ(getpixel(dest, x, y), colour) << depth << ": " << x << "," << y;
  }
}

TEST_F(Magnifier, SaiDrawsNothingOnOtherDepths) {
  ASSERT_EQ(init_2xsai(32), 0);
  BITMAP* source = bitmap(16, 8, 8, 0x1234);
  BITMAP* dest = bitmap(16, 16, 16, 0);
  scale_2xsai(source, dest, 0, 0, 0, 0, 8, 8);
  EXPECT_EQ(getpixel(dest, 3, 3), 0);
  BITMAP* source32 = bitmap(32, 8, 8, 0x123456);
  scale_2xsai(source32, dest, 0, 0, 0, 0, 8, 8);
  EXPECT_EQ(getpixel(dest, 3, 3), 0);
  scale_2xsai(nullptr, dest, 0, 0, 0, 0, 8, 8);
}

TEST_F(Magnifier, SaiStretchesRegionsUnderFourPixels) {
  ASSERT_EQ(init_2xsai(32), 0);
  BITMAP* source = bitmap(32, 6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) putpixel(source, x, y, rgb32(x * 40, y * 50, (x + y) * 20));
  struct Region {
    int w, h;
  };
  for (Region r : {Region{3, 5}, Region{5, 2}, Region{1, 1}}) {
    BITMAP* sai = bitmap(32, 10, 10, 9);
    BITMAP* stretched = bitmap(32, 10, 10, 9);
    scale_2xsai(source, sai, 1, 0, 0, 0, r.w, r.h);
    stretch_blit(source, stretched, 1, 0, r.w, r.h, 0, 0, 2 * r.w, 2 * r.h);
    EXPECT_TRUE(same_pixels(sai, stretched)) << r.w << "x" << r.h;
  }
}

// An overhang of the source moves the destination by twice as much; an overhang of the
// destination moves the source by half as much.
TEST_F(Magnifier, SaiClipping) {
  ASSERT_EQ(init_2xsai(32), 0);
  BITMAP* source = bitmap(32, 10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) putpixel(source, x, y, (x * 7 + y * 3) % 4 == 0 ? rgb32(255, 255, 255) : rgb32(0, 0, 80));

  BITMAP* overhang = bitmap(32, 30, 30, 5);
  BITMAP* inside = bitmap(32, 30, 30, 5);
  scale_2xsai(source, overhang, -2, -3, 4, 4, 8, 9);
  scale_2xsai(source, inside, 0, 0, 8, 10, 6, 6);
  EXPECT_TRUE(same_pixels(overhang, inside));

  BITMAP* negative = bitmap(32, 30, 30, 5);
  BITMAP* moved = bitmap(32, 30, 30, 5);
  scale_2xsai(source, negative, 0, 0, -4, -6, 10, 10);
  scale_2xsai(source, moved, 2, 3, 0, 0, 8, 7);
  EXPECT_TRUE(same_pixels(negative, moved));

  // The far edges are cut to the destination, the odd last column and row included (the
  // cut region's own edge then stands in for the pixels beyond it, so only the pixels
  // whose neighbourhood lies inside the cut region match the uncut result).
  BITMAP* small = bitmap(32, 9, 9, 5);
  scale_2xsai(source, small, 0, 0, 0, 0, 10, 10);
  BITMAP* large = bitmap(32, 20, 20, 5);
  scale_2xsai(source, large, 0, 0, 0, 0, 10, 10);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(getpixel(small, x, y), getpixel(large, x, y)) << x << "," << y;
  EXPECT_NE(getpixel(small, 8, 8), 5);

  BITMAP* untouched = bitmap(32, 8, 8, 5);
  scale_2xsai(source, untouched, 0, 0, 8, 0, 4, 4);
  scale_2xsai(source, untouched, 10, 10, 0, 0, 4, 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(getpixel(untouched, x, y), 5);
}

// A small picture magnified, compared with the result checked by eye once: a white
// diagonal on dark blue becomes a smooth diagonal two pixels wide with blended steps, an
// isolated dot grows into a block, and the flat background stays flat.
TEST_F(Magnifier, SaiReferencePicture) {
  ASSERT_EQ(init_2xsai(32), 0);
  const char* source_rows[] = {
      "W.....",
      ".W....",
      "..W...",
      "...W..",
      "......",
      ".....W",
  };
  BITMAP* source = bitmap(32, 6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) putpixel(source, x, y, source_rows[y][x] == 'W' ? rgb32(255, 255, 255) : rgb32(0, 0, 64));
  BITMAP* dest = bitmap(32, 12, 12);
  scale_2xsai(source, dest, 0, 0, 0, 0, 6, 6);

  // W white, '.' the background, h their even blend: the diagonal becomes a continuous
  // stair two pixels wide ending in a half-tone, the dot at the corner (whose outside
  // neighbours repeat it) a block with a half-tone edge.
  const char* expected[] = {
      "WW..........", ".WW.........", "..WW........", "...WW.......", "....WW......", ".....WW.....",
      "......h.....", "............", "............", "..........WW", ".........hWW", ".........hWW",
  };
  for (int y = 0; y < 12; ++y) {
    std::string row;
    for (int x = 0; x < 12; ++x) {
      const int c = getpixel(dest, x, y);
      row += c == rgb32(255, 255, 255) ? 'W' : c == rgb32(0, 0, 64) ? '.' : c == rgb32(0x7f, 0x7f, 0x9f) ? 'h' : '?';
    }
    EXPECT_EQ(row, expected[y]) << "row " << y;
  }
}

}  // namespace
