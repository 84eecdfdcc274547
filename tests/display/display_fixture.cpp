/*
 * Sets up what the display tests run on: Allegro without a screen, hooks that feed the display a
 * desktop mode and collect its message texts, and helpers that paint, read and compare memory
 * bitmaps. The library has to be running, with its colour depth set, before a bitmap or a display
 * is made, and it has to outlast the display. Raw helpers work on a depth's own channel bits,
 * while rgb_at scales them to 8 bits.
 */
#include "tests/display/display_fixture.h"

#include <cerrno>
#include <ostream>

#include "display/allegro_api.h"

MemoryLibrary::MemoryLibrary(int depth) {
  // A failed start is recorded as a test failure, but the constructor carries on.
  EXPECT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
  loadpng_init();
  // create_bitmap and makecol follow this depth from here on.
  set_color_depth(depth);
  set_color_conversion(COLORCONV_TOTAL);
}

MemoryLibrary::~MemoryLibrary() { allegro_exit(); }

DesktopUnderTest::DesktopUnderTest(DesktopMode m) : mode(m) {
  // The hook reads the member on each call, so a test may change mode at any time.
  desktop_reader = [this] { return mode; };
  message_box_writer = [this](const std::string& text) { message_boxes.push_back(text); };
}

DesktopUnderTest::~DesktopUnderTest() {
  // Both hooks hold this object's address and must not outlive it.
  desktop_reader = nullptr;
  message_box_writer = nullptr;
}

DisplayTest::DisplayTest() = default;
// Members go only after this body, so library_ is still running here.
DisplayTest::~DisplayTest() { display_.reset(); }

// The size goes into the globals before compute_layout runs; saved_display_ restores them.
Display& DisplayTest::laid_out(int w, int h, bool large_panel) {
  res_x = w;
  res_y = h;
  display_->large_statbox = large_panel;
  display_->make_named_colours();
  display_->compute_layout();
  return *display_;
}

// Channels are not masked, so each must fit its field: (16, 1, 2, 3) gives 2048 + 64 + 3 = 2115.
int raw_pixel(int depth, int r, int g, int b) {
  switch (depth) {
    case 15: return r << 10 | g << 5 | b;
    case 16: return r << 11 | g << 5 | b;
    default: return r << 16 | g << 8 | b;
  }
}

Rgb raw_channels(BITMAP* bitmap, int x, int y) {
  const int c = getpixel(bitmap, x, y);
  switch (bitmap_color_depth(bitmap)) {
    case 15: return {c >> 10 & 31, c >> 5 & 31, c & 31};
    case 16: return {c >> 11 & 31, c >> 5 & 63, c & 31};
    default: return {c >> 16 & 255, c >> 8 & 255, c & 255};
  }
}

Rgb rgb_at(BITMAP* bitmap, int x, int y) {
  const int depth = bitmap_color_depth(bitmap);
  const int c = getpixel(bitmap, x, y);
  return {getr_depth(depth, c), getg_depth(depth, c), getb_depth(depth, c)};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The caller owns the sheet. With picture 32 and gap 2, n = 17 starts at (34, 34).
BITMAP* flat_sheet(int width, int rows, int picture, int gap, const std::function<int(int n)>& colour) {
  const int step = picture + gap;
  BITMAP* sheet = create_bitmap(width, rows * step);
  clear_to_color(sheet, bitmap_mask_color(sheet));
  for (int n = 0; n < rows * 16; ++n) {
    const int x = step * (n % 16), y = step * (n / 16);
    rectfill(sheet, x, y, x + picture - 1, y + picture - 1, colour(n));
  }
  return sheet;
}

bool save_picture(const std::string& path, BITMAP* bitmap) { return save_png(path.c_str(), bitmap, nullptr) == 0; }

::testing::AssertionResult holds_texts(BITMAP* bitmap, int x0, int y0, int w, int h, int background,
                                       const std::vector<TextAt>& texts) {
  // Takes the current colour depth, which bitmap must share because raw pixel values are compared.
  BITMAP* expected = create_bitmap(bitmap->w, bitmap->h);
  clear_to_color(expected, background);
  for (const TextAt& t : texts) {
    if (t.right_aligned)
      textout_right_ex(expected, font, t.text.c_str(), t.x, t.y, t.colour, t.background);
    else
      textout_ex(expected, font, t.text.c_str(), t.x, t.y, t.colour, t.background);
  }
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (getpixel(expected, x, y) != getpixel(bitmap, x, y)) {
        destroy_bitmap(expected);
        return ::testing::AssertionFailure() << "pixel " << x << "," << y;
      }
  destroy_bitmap(expected);
  return ::testing::AssertionSuccess();
}
