// The screen of a frame: the play window through its margin with scrolling and shake, the
// magnifier each layout chooses, the panels, lines, prompt and pointer.
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/options.h"
#include "display/allegro_api.h"
#include "display/magnifiers.h"
#include "display/translucent.h"
#include "tests/display/allocation_counter.h"
#include "tests/display/display_fixture.h"

namespace {

class ComposeScreen : public DisplayTest {
 protected:
  ComposeScreen() {
    // No facing, neither hungry nor full: the status line shows nothing over the view's
    // corner.
    me.direction = 0;
    me.hunger = 500;
    me.set_health(HN_STONED, 0);
    me.set_health(HN_REALLY_STONED, 0);
  }
  ~ComposeScreen() override {
    me.hunger = saved_hunger_;
    me.direction = saved_direction_;
    me.set_health(HN_STONED, 0);
    me.set_health(HN_REALLY_STONED, 0);
  }

  static int cell_colour(int cx, int cy) { return makecol(cx * 10, cy * 10, 200); }

  // A display at w x h whose play window shows one flat colour per cell, with a side panel
  // picture and a sprite sheet holding the four prompt frames.
  Display& frame_at(int w, int h) {
    Display& disp = laid_out(w, h);
    for (int cy = 0; cy * 32 < disp.play_bmp->h; ++cy)
      for (int cx = 0; cx * 32 < disp.play_bmp->w; ++cx)
        rectfill(disp.play_bmp, cx * 32, cy * 32, cx * 32 + 31, cy * 32 + 31, cell_colour(cx, cy));
    disp.statbox_bmp = create_bitmap(STATBOX_W, STATBOX_H);
    clear_to_color(disp.statbox_bmp, panel_colour);
    disp.special_bmp = create_bitmap(256, 256);
    clear_to_color(disp.special_bmp, disp.col_mask);
    for (int f = 0; f < 4; ++f) rectfill(disp.special_bmp, 68 + 9 * f, 17, 75 + 9 * f, 24, prompt_colour(f));
    return disp;
  }
  static int prompt_colour(int frame) { return makecol(250, 10 + frame, 10); }
  const int panel_colour = makecol(1, 2, 3);
  short saved_hunger_ = me.hunger, saved_direction_ = me.direction;
};

TEST_F(ComposeScreen, ViewThroughTheMarginWithScrollAndShake) {
  Display& disp = frame_at(800, 600);
  // 800x600: cells of 32, copied unscaled; the view starts at (-20, -47) and its source
  // at the one-cell margin plus the centring of 608 rows into 600 (4).
  struct Probe {
    const char* label;
    int scroll_offset, scroll_dx, scroll_dy, quake;
    int x, y, cx, cy;
  };
  const Probe probes[] = {
      {"top-left", 0, 0, 0, 0, 0, 0, 1, 2},
      {"last row of a cell", 0, 0, 0, 0, 4, 12, 1, 2},
      {"first row of the next", 0, 0, 0, 0, 4, 13, 1, 3},
      {"inside", 0, 0, 0, 0, 100, 200, 4, 8},
      {"scrolled east", 8, 1, 0, 0, 4, 12, 2, 2},
      {"scrolled west", 8, -1, 0, 0, 12, 12, 1, 2},
      {"scrolled south", 8, 0, 1, 0, 4, 5, 1, 3},
      {"shaken down", 0, 0, 0, 2, 4, 11, 1, 3},
      {"right edge of the view", 0, 0, 0, 0, 567, 100, 19, 5},
  };
  for (const Probe& p : probes) {
    disp.scroll_offset = p.scroll_offset;
    disp.scroll_dx = p.scroll_dx;
    disp.scroll_dy = p.scroll_dy;
    disp.quake_dy = p.quake;
    disp.compose_screen();
    EXPECT_EQ(getpixel(disp.back_bmp, p.x, p.y), cell_colour(p.cx, p.cy)) << p.label;
  }
}

TEST_F(ComposeScreen, PanelsLinesAndPrompt) {
  Display& disp = frame_at(800, 600);
  disp.prompt_frame = 2;
  disp.compose_screen();
  BITMAP* back = disp.back_bmp;
  struct Probe {
    const char* label;
    int x, y, colour;
  };
  const Probe probes[] = {
      {"panel starts at 568", 568, 0, panel_colour},
      {"panel's far corner", 799, 448, panel_colour},
      {"view left of the panel", 567, 0, cell_colour(19, 2)},
      {"line under the panel", 700, 449, disp.col_black},
      {"line under the panel, second row", 700, 450, disp.col_black},
      {"lower panel, below its shading", 700, 490, disp.box_col_mid},
      {"lower panel's left edge", 568, 490, disp.col_black},
      {"line over the message box", 100, 503, disp.col_black},
      {"line over the message box, second row", 567, 504, disp.col_black},
      {"view above that line", 100, 502, cell_colour(4, 18)},
      {"line right of the message box", 470, 520, disp.col_black},
      {"line right of the message box, bottom", 471, 599, disp.col_black},
      {"prompt sprite", 4, 589, prompt_colour(2)},
      {"prompt sprite's far corner", 11, 596, prompt_colour(2)},
  };
  for (const Probe& p : probes) EXPECT_EQ(getpixel(back, p.x, p.y), p.colour) << p.label;
  EXPECT_NE(getpixel(back, 12, 589), prompt_colour(2));
  EXPECT_NE(getpixel(back, 472, 520), disp.col_black);

  // The entry line replaces the prompt, its mask colour leaving what lies under it.
  clear_to_color(disp.input_bmp, disp.col_mask);
  const int text = makecol(153, 204, 255);
  rectfill(disp.input_bmp, 0, 0, 5, 9, text);
  disp.input_visible = true;
  clear_bitmap(back);
  disp.compose_screen();
  EXPECT_EQ(getpixel(back, 3, 589), text);
  EXPECT_EQ(getpixel(back, 8, 598), text);
  EXPECT_NE(getpixel(back, 9, 589), text);
  EXPECT_NE(getpixel(back, 9, 589), prompt_colour(2));
}

TEST_F(ComposeScreen, FullWindowPageIsCopiedUnscaledFromTheCorner) {
  Display& disp = frame_at(800, 600);
  disp.viewing_help = true;
  disp.scroll_offset = 8;
  disp.scroll_dx = 1;
  disp.compose_screen();
  EXPECT_EQ(getpixel(disp.back_bmp, 0, 0), cell_colour(0, 0));
  EXPECT_EQ(getpixel(disp.back_bmp, 100, 100), cell_colour(3, 3));
}

TEST_F(ComposeScreen, StonedPlayersSeeAGreenVeil) {
  Display& disp = frame_at(800, 600);
  const int plain = cell_colour(4, 8);
  me.set_health(HN_STONED, 5);
  disp.compose_screen();
  const int veiled = getpixel(disp.back_bmp, 100, 200);
  BITMAP* expected = create_bitmap(1, 1);
  putpixel(expected, 0, 0, plain);
  translucent_rectfill(expected, 0, 0, 1, 1, makecol(0, 128, 0), 30);
  EXPECT_EQ(veiled, getpixel(expected, 0, 0));
  me.set_health(HN_REALLY_STONED, 5);
  disp.compose_screen();
  putpixel(expected, 0, 0, plain);
  translucent_rectfill(expected, 0, 0, 1, 1, makecol(0, 128, 0), 100);
  EXPECT_EQ(getpixel(disp.back_bmp, 100, 200), getpixel(expected, 0, 0)) << "the stronger veil wins";
  destroy_bitmap(expected);
}

TEST_F(ComposeScreen, SoftwarePointerOnlyWhileShown) {
  Display& disp = frame_at(800, 600);
  disp.cursor_bmps[0] = create_bitmap(32, 32);
  clear_to_color(disp.cursor_bmps[0], makecol(0, 255, 255));
  disp.cursor_bmp = disp.cursor_bmps[0];
  disp.compose_screen();
  EXPECT_EQ(getpixel(disp.back_bmp, 5, 5), makecol(0, 255, 255)) << "the headless mouse lies at (0, 0)";
  disp.hide_mouse();
  disp.compose_screen();
  EXPECT_EQ(getpixel(disp.back_bmp, 5, 5), cell_colour(1, 2));
}

// The view area of the back buffer (what lies left of the panel and above the message
// box) equals `reference`.
::testing::AssertionResult view_matches(const Display& disp, BITMAP* reference) {
  for (int y = 0; y < disp.view_h - 2; ++y)
    for (int x = 0; x < disp.panel_x; ++x)
      if (getpixel(disp.back_bmp, x, y) != getpixel(reference, x, y))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y;
  return ::testing::AssertionSuccess();
}

TEST_F(ComposeScreen, EachLayoutChoosesItsMagnifier) {
  struct Case {
    const char* label;
    int w, h, desktop_depth;
    bool smooth;
    enum { STRETCH, ONE_AND_HALF, SAI } path;
  };
  const Case cases[] = {
      {"48-pixel cells on a 32-bit desktop", 1024, 768, 32, false, Case::ONE_AND_HALF},
      {"48-pixel cells on a 16-bit desktop", 1024, 768, 16, false, Case::STRETCH},
      {"smooth scaling has no effect at 48", 1024, 768, 32, true, Case::ONE_AND_HALF},
      {"64-pixel cells, smooth", 1280, 1024, 32, true, Case::SAI},
      {"64-pixel cells", 1280, 1024, 32, false, Case::STRETCH},
  };
  ASSERT_EQ(init_2xsai(32), 0);
  // Without the hotbar the view area shows the play window alone.
  if (options.get(OPT_HOTBAR)) options.toggle(OPT_HOTBAR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    desktop_.mode.depth = c.desktop_depth;
    display_ = std::make_unique<Display>();  // the desktop depth is read on the first frame
    display_->smooth_scaling = c.smooth;
    Display& disp = frame_at(c.w, c.h);
    // Flat cells look the same through every magnifier: a fine pattern tells them apart.
    for (int y = 0; y < disp.play_bmp->h; ++y)
      for (int x = (y / 3) % 2; x < disp.play_bmp->w; x += 2) putpixel(disp.play_bmp, x, y, makecol(250, 250, 0));
    disp.compose_screen();

    const int scaled_w = disp.play_w * disp.disp_tile / 32;
    const double ratio = std::max(1.0, static_cast<double>(scaled_w) / c.h);
    const int rows = static_cast<int>(disp.play_h / ratio);
    const int sy = 32 + (disp.play_h - rows) / 2;
    BITMAP* reference = create_bitmap(c.w, c.h);
    clear_bitmap(reference);
    if (c.path == Case::ONE_AND_HALF)
      scale_1_5x_clipped(disp.play_bmp, reference, 32, sy, disp.view_x, disp.view_y, disp.play_w, rows,
                         c.w - STATBOX_W, disp.view_h);
    else if (c.path == Case::SAI)
      scale_2xsai(disp.play_bmp, reference, 32, sy, disp.view_x, disp.view_y, disp.play_w, rows);
    else
      stretch_blit(disp.play_bmp, reference, 32, sy, disp.play_w, rows, disp.view_x, disp.view_y, scaled_w,
                   rows * disp.disp_tile / 32);
    EXPECT_TRUE(view_matches(disp, reference));
    if (c.path != Case::STRETCH) {
      // The case only proves the choice if the plain stretch would have looked different.
      clear_bitmap(reference);
      stretch_blit(disp.play_bmp, reference, 32, sy, disp.play_w, rows, disp.view_x, disp.view_y, scaled_w,
                   rows * disp.disp_tile / 32);
      EXPECT_FALSE(view_matches(disp, reference));
    }
    destroy_bitmap(reference);
  }
}

// The frame allocates nothing once its bitmaps exist, on every path.
TEST_F(ComposeScreen, NoAllocationOverAHundredFrames) {
  struct Case {
    int w, h;
    bool smooth;
    int frames;
  };
  ASSERT_EQ(init_2xsai(32), 0);
  // Fewer frames on the large screens keep the test quick under the sanitizers.
  for (Case c : {Case{800, 600, false, 100}, Case{1024, 768, false, 100}, Case{1280, 1024, true, 20},
                 Case{1280, 1024, false, 20}}) {
    display_ = std::make_unique<Display>();
    display_->smooth_scaling = c.smooth;
    Display& disp = frame_at(c.w, c.h);
    disp.compose_screen();
    AllocationCounter counter;
    for (int i = 0; i < c.frames; ++i) {
      disp.scroll_offset = i % 9;
      disp.scroll_dx = i % 3 - 1;
      disp.compose_screen();
    }
    EXPECT_EQ(counter.count(), 0u) << c.w << "x" << c.h;
  }
}

}  // namespace
