// Cell tints over blocks of cells, pixel for pixel against the tint worked out per pixel
// (c + h (t - c) truncated, near-black pixels kept but by the inverting and red kinds), on a
// window whose width and height end inside a cell, at every depth the tint supports and in
// both byte orders of 32-bit pixels as well as a layout that is not byte-aligned.
#include <cstdint>
#include <string>
#include <vector>

#include "client/local_player.h"
#include "display/allegro_api.h"
#include "tests/display/play_window_fixture.h"
#include "tests/saved_global.h"

namespace {

// A window of 3 cells and 4 pixels across, 1 cell and 12 pixels down.
constexpr int WINDOW_W = 100, WINDOW_H = 44;

struct Layout {
  int depth;
  int r_shift, g_shift, b_shift;  // 32 bits only
  std::string name;
};

// What a tint of that kind and strength makes of a pixel at that depth.
int expected_pixel(int depth, int pixel, int kind, int strength) {
  const int r = getr_depth(depth, pixel), g = getg_depth(depth, pixel), b = getb_depth(depth, pixel);
  const bool dark = r <= 9 && g <= 9 && b <= 9;
  if (dark && kind != 1 && kind != 8) return pixel;
  const double h = strength / 255.0;
  auto toward = [h](int c, int t) { return c + static_cast<int>(h * (t - c)); };
  int nr = r, ng = g, nb = b;
  switch (kind) {
    case 1: nr = 255 - r, ng = 255 - g, nb = 255 - b; break;
    case 2: nr = toward(r, 255), ng = toward(g, 255), nb = toward(b, 255); break;
    case 3: nr = toward(r, 255); break;
    case 4: nb = toward(b, 255); break;
    case 5: ng = toward(g, 255); break;
    case 6: nr = toward(r, 255), ng = toward(g, 255); break;
    case 7: nr = toward(r, 255), ng = toward(g, 153), nb = toward(b, 50); break;
    case 8: nr = toward(r, 255); break;
    case 9: nr = toward(r, 160), ng = toward(g, 255); break;
    case 10: nr = toward(r, 85), nb = toward(b, 144); break;
    case 11: ng = toward(g, 130); break;
    default: return pixel;
  }
  return makecol_depth(depth, nr, ng, nb);
}

class CellTints : public PlayWindow {
 protected:
  // A window full of different pixels: channel values spread over 0..255, a corner of
  // near-black ones, and bits outside the channels set on every other pixel.
  void fill_window(BITMAP* window) {
    const int depth = bitmap_color_depth(window);
    for (int y = 0; y < window->h; ++y)
      for (int x = 0; x < window->w; ++x) {
        int pixel = makecol_depth(depth, (x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * x + y * 7) & 255);
        if (x < 12 && y < 12) pixel = makecol_depth(depth, x % 11, y % 11, (x + y) % 10);
        const uint32_t spare = depth == 32 ? ~(0xFFu << _rgb_r_shift_32 | 0xFFu << _rgb_g_shift_32 |
                                               0xFFu << _rgb_b_shift_32)
                                           : depth == 15 ? 0x8000u : 0u;
        if ((x + y) % 2) pixel = static_cast<int>(static_cast<uint32_t>(pixel) | spare);
        putpixel(window, x, y, pixel);
      }
  }

  // Tints the block of cells on a fresh window and counts the pixels that differ from the
  // per-pixel tint inside it and from the untouched window outside it.
  int wrong_pixels(const Layout& l, int cx0, int cy0, int cx1, int cy1, int kind, int strength) {
    BITMAP* window = create_bitmap_ex(l.depth, WINDOW_W, WINDOW_H);
    fill_window(window);
    std::vector<int> before;
    for (int y = 0; y < WINDOW_H; ++y)
      for (int x = 0; x < WINDOW_W; ++x) before.push_back(getpixel(window, x, y));
    BITMAP* keep = dd().play_bmp;
    dd().play_bmp = window;
    dd().tint_cells(cx0, cy0, cx1, cy1, strength, kind);
    dd().play_bmp = keep;
    int wrong = 0;
    for (int y = 0; y < WINDOW_H; ++y)
      for (int x = 0; x < WINDOW_W; ++x) {
        const int was = before[static_cast<size_t>(y * WINDOW_W + x)];
        const bool inside = x / 32 >= cx0 && x / 32 <= cx1 && y / 32 >= cy0 && y / 32 <= cy1;
        const int want = inside ? expected_pixel(l.depth, was, kind, strength) : was;
        if (getpixel(window, x, y) != want) ++wrong;
      }
    destroy_bitmap(window);
    return wrong;
  }

  SavedGlobal<int> r_shift_{_rgb_r_shift_32}, g_shift_{_rgb_g_shift_32}, b_shift_{_rgb_b_shift_32};
};

TEST_F(CellTints, BlocksMatchThePerPixelTintAtEveryDepthAndLayout) {
  const Layout layouts[] = {
      {32, _rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, "32 bits, the library's order"},
      {32, 16, 8, 0, "32 bits, red in the third byte"},
      {32, 24, 12, 0, "32 bits, channels not on byte boundaries"},
      {16, 0, 0, 0, "16 bits"},
      {15, 0, 0, 0, "15 bits"},
  };
  // The same kind and strength at one layout after another: tables made for one layout
  // must not be used for the next.
  for (int kind = 1; kind <= 11; ++kind)
    for (int strength : {0, 1, 128, 254, 255})
      for (const Layout& l : layouts) {
        if (l.depth == 32) _rgb_r_shift_32 = l.r_shift, _rgb_g_shift_32 = l.g_shift, _rgb_b_shift_32 = l.b_shift;
        // A block cut by the window's right and bottom edges, and one reaching past its left
        // and top edges.
        EXPECT_EQ(wrong_pixels(l, 1, 1, 5, 4, kind, strength), 0) << l.name << ", kind " << kind << ", " << strength;
        EXPECT_EQ(wrong_pixels(l, -3, -2, 1, 0, kind, strength), 0) << l.name << ", kind " << kind << ", " << strength;
      }
}

TEST_F(CellTints, ABlockIsTheSameAsItsCellsOneByOne) {
  BITMAP* window = create_bitmap_ex(32, WINDOW_W, WINDOW_H);
  BITMAP* by_cell = create_bitmap_ex(32, WINDOW_W, WINDOW_H);
  fill_window(window);
  blit(window, by_cell, 0, 0, 0, 0, WINDOW_W, WINDOW_H);
  BITMAP* keep = dd().play_bmp;
  // Two blocks that overlap: the shared cells are tinted twice.
  dd().play_bmp = window;
  dd().tint_cells(0, 1, 3, 1, 200, 7);
  dd().tint_cells(1, 0, 1, 2, 90, 10);
  dd().play_bmp = by_cell;
  for (int x = 0; x <= 3; ++x) dd().tint_cell(x, 1, 200, 7);
  for (int y = 0; y <= 2; ++y) dd().tint_cell(1, y, 90, 10);
  dd().play_bmp = keep;
  int differ = 0;
  for (int y = 0; y < WINDOW_H; ++y)
    for (int x = 0; x < WINDOW_W; ++x) differ += getpixel(window, x, y) != getpixel(by_cell, x, y);
  EXPECT_EQ(differ, 0);
  destroy_bitmap(window);
  destroy_bitmap(by_cell);
}

TEST_F(CellTints, BlocksOutsideTheReachOrEmptyChangeNothing) {
  BITMAP* window = create_bitmap_ex(32, 65 * 32 + 40, 40);
  clear_to_color(window, makecol(100, 50, 20));
  BITMAP* keep = dd().play_bmp;
  dd().play_bmp = window;
  dd().tint_cells(65, 0, 70, 1, 255, 1);  // beyond the farthest cell a tint reaches
  dd().tint_cells(3, 0, 2, 1, 255, 1);    // ends before it starts
  dd().tint_cells(-5, 0, -1, 1, 255, 1);  // left of the window
  dd().tint_cells(63, 0, 70, 0, 255, 1);  // cells 63 and 64 only
  dd().play_bmp = keep;
  EXPECT_EQ(rgb_at(window, 62 * 32 + 5, 5), (Rgb{100, 50, 20}));
  EXPECT_EQ(rgb_at(window, 63 * 32 + 5, 5), (Rgb{155, 205, 235}));
  EXPECT_EQ(rgb_at(window, 64 * 32 + 31, 31), (Rgb{155, 205, 235}));
  EXPECT_EQ(rgb_at(window, 65 * 32 + 5, 5), (Rgb{100, 50, 20}));
  EXPECT_EQ(rgb_at(window, 64 * 32 + 5, 32), (Rgb{100, 50, 20})) << "the row below the block";
  EXPECT_EQ(rgb_at(window, 5, 5), (Rgb{100, 50, 20}));
  destroy_bitmap(window);
}

}  // namespace
