// The intro's drawing on memory bitmaps: the menu's highlight, the masked password, the
// creation form's "Enter the world" line, the title without its pictures.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "display/intro_screens.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"

namespace {

// Everything is drawn into an 800 by 600 memory bitmap, so no window is needed. The tests judge
// the result by counting pixels, which works because a cleared bitmap reads 0 throughout.
class IntroDrawing : public ::testing::Test {
 protected:
  IntroDrawing() {
    // The library is set up once per process; a set system_driver means an earlier test has
    // already done it.
    if (!system_driver) install_allegro(SYSTEM_NONE, &errno, atexit);
    // The depth is given explicitly so that getpixel returns values comparable with makecol32,
    // whatever the current colour depth. A new bitmap's contents are undefined, hence the clear.
    back_ = create_bitmap_ex(32, 800, 600);
    clear_bitmap(back_);
    art_.back = back_;
  }
  // art_ only borrows the bitmap, so it is destroyed once, here.
  ~IntroDrawing() override { destroy_bitmap(back_); }

  // Pixels of colour (r, g, b) in the rows y .. y + h of the intro area.
  int pixels(int y, int h, int r, int g, int b) const {
    const int want = makecol32(r, g, b);
    const int oy = IntroScreens::origin_y(art_);
    int n = 0;
    for (int row = oy + y; row < oy + y + h; ++row)
      for (int x = 0; x < back_->w; ++x) n += getpixel(back_, x, row) == want;
    return n;
  }
  // Pixels of any colour but 0 in the same kind of band.
  int lit(int y, int h) const {
    const int oy = IntroScreens::origin_y(art_);
    int n = 0;
    for (int row = oy + y; row < oy + y + h; ++row)
      for (int x = 0; x < back_->w; ++x) n += getpixel(back_, x, row) != 0;
    return n;
  }
  // One byte of 0 or 1 per pixel, row by row: two snapshots compare shapes and ignore colours.
  std::string snapshot() const {
    std::string s;
    for (int y = 0; y < back_->h; ++y)
      for (int x = 0; x < back_->w; ++x) s += static_cast<char>(getpixel(back_, x, y) != 0);
    return s;
  }

  SavedGlobals saved_;
  BITMAP* back_ = nullptr;
  IntroArt art_;
  IntroScreens screens_;
};

TEST_F(IntroDrawing, TheMenuHighlightsTheChosenEntry) {
  const int lh = screens_.intro_line_height(art_);
  ASSERT_GT(lh, 0);
  for (int choice = 1; choice <= 3; ++choice) {
    SCOPED_TRACE(choice);
    clear_bitmap(back_);
    screens_.draw_intro_menu(art_, choice, true, false);
    for (int entry = 1; entry <= 3; ++entry) {
      // Entry 1 starts at row 335, entry 2 at 335 + lh and entry 3 at 335 + 2 * lh.
      const int y = 335 + (entry - 1) * lh;
      // Comparing two booleans checks both ways: the chosen entry must have yellow pixels and the
      // others none.
      EXPECT_EQ(entry == choice, pixels(y, lh, 255, 222, 0) > 0) << "entry " << entry;
      EXPECT_EQ(entry != choice, pixels(y, lh, 255, 255, 255) > 0) << "entry " << entry;
    }
  }
  clear_bitmap(back_);
  // The loop ended on choice 3, so this must ask for 3 as well to count as unchanged.
  screens_.draw_intro_menu(art_, 3, false, false);
  EXPECT_EQ(0, lit(0, INTRO_H)) << "the same choice unforced draws nothing";
}

TEST_F(IntroDrawing, ThePasswordIsShownMasked) {
  screens_.draw_login_form(art_, 0, "Anna", "acc", "secret", "Local Host", false);
  const std::string first = snapshot();
  clear_bitmap(back_);
  screens_.draw_login_form(art_, 0, "Anna", "acc", "zzzzzz", "Local Host", false);
  EXPECT_EQ(first, snapshot()) << "only stars of the same count";
  clear_bitmap(back_);
  // Five characters instead of six, so one star fewer.
  screens_.draw_login_form(art_, 0, "Anna", "acc", "zzzzz", "Local Host", false);
  EXPECT_NE(first, snapshot());
}

TEST_F(IntroDrawing, TheEnterLineWaitsForTheRequiredFields) {
  CreationFormView view;
  view.account = "acc";
  view.password = "pw";
  screens_.draw_creation_form(art_, 0, view);
  EXPECT_EQ(0, lit(425, 12)) << "no name yet";
  view.name = "Anna";
  screens_.draw_creation_form(art_, 0, view);
  EXPECT_GT(lit(425, 12), 0);
}

// A server name longer than its column stops short of the "Avatar:" label beside it.
TEST_F(IntroDrawing, ALongServerNameLeavesTheAvatarLabelClear) {
  const int ox = IntroScreens::origin_x(art_), oy = IntroScreens::origin_y(art_);
  // Counts the lit pixels in the 65 by 10 box that holds the label.
  const auto label_pixels = [&] {
    int n = 0;
    for (int y = oy + 352; y < oy + 362; ++y)
      for (int x = ox + 375; x < ox + 440; ++x) n += getpixel(back_, x, y) != 0;
    return n;
  };
  CreationFormView view;
  screens_.draw_creation_form(art_, 0, view);
  // With the server name empty this is the label's own count; a longer name running into the box
  // would change it.
  const int alone = label_pixels();
  EXPECT_GT(alone, 0) << "the label is drawn";
  clear_bitmap(back_);
  view.server = "Demo world (this computer)";
  screens_.draw_creation_form(art_, 0, view);
  EXPECT_EQ(alone, label_pixels());
}

TEST_F(IntroDrawing, TheTitleWithoutItsPicturesDrawsNothing) {
  TempDir dir(true);
  screens_.draw_title(art_);
  EXPECT_EQ(0, lit(0, INTRO_H));
}

TEST_F(IntroDrawing, NothingIsDrawnWithoutABackBuffer) {
  IntroArt none;
  screens_.draw_intro_menu(none, 1, true, true);
  screens_.draw_login_form(none, 0, "a", "b", "c", "d", false);
  screens_.draw_creation_form(none, 0, CreationFormView());
  screens_.draw_title(none);
  EXPECT_EQ(0, lit(0, INTRO_H));
}

}  // namespace
