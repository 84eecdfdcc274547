// The screen layout of each resolution, the frame bitmaps and the named colours.
#include "display/allegro_api.h"
#include "display/resolutions.h"
#include "tests/display/display_fixture.h"

namespace {

// Checks the positions and sizes a Display derives from the screen size, and the bitmaps, colours
// and resolution list that go with them. Each kLayouts row feeds the parameterised Layout test,
// which lays out a Display and compares its fields with the row; the DisplayTest cases work on the
// fixture's own display_. A setting the layout reads has to be in place before laid_out runs, or
// the builder that reads it has to be called again, as the crosshair and colour tests do.
struct LayoutCase {
  const char* label;
  int w, h;
  bool large_panel;
  int panel_x, msgbox_w, view_h, disp_tile, view_radius, play_w, view_x, hotbar_x0, hotbar_y, script_lines;
};

// Worked out by hand from the layout rules: 1024x768 has 48-pixel cells (heights 680..800).
const LayoutCase kLayouts[] = {
    {"800x600", 800, 600, false, 568, 470, 505, 32, 10, 608, -20, 113, 461, 14},
    {"1024x768", 1024, 768, false, 792, 694, 673, 48, 10, 608, -60, 225, 629, 31},
    {"1280x1024", 1280, 1024, false, 1048, 950, 929, 64, 10, 608, -84, 353, 885, 57},
    {"1366x768 large panel", 1366, 768, true, 902, 804, 673, 48, 11, 672, -53, 280, 629, 31},
    {"1920x1080", 1920, 1080, false, 1688, 1590, 985, 64, 15, 928, -84, 673, 941, 62},
    {"1920x1200 radius held at 15", 1920, 1200, false, 1688, 1590, 1105, 64, 15, 928, -84, 673, 1061, 74},
    {"1200x600 wide and low", 1200, 600, false, 968, 870, 505, 48, 12, 736, -68, 313, 461, 14},
};

class Layout : public DisplayTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, FollowsTheResolution) {
  const LayoutCase& c = GetParam();
  Display& disp = laid_out(c.w, c.h, c.large_panel);
  // The rows put the panel 232 pixels from the right edge, or 464 with large_panel: 800 - 232 =
  // 568 and 1366 - 464 = 902. The message box is 98 narrower than panel_x.
  EXPECT_EQ(disp.panel_x, c.panel_x);
  EXPECT_EQ(disp.msgbox_w, c.msgbox_w);
  EXPECT_EQ(disp.view_h, c.view_h);
  // The cell size does not follow from the height alone: 800x600 expects 32 pixels, 1200x600
  // expects 48.
  EXPECT_EQ(disp.disp_tile, c.disp_tile);
  EXPECT_EQ(view_radius, c.view_radius);
  // The play window is a square of 2 * radius - 1 cells of 32 pixels, so radius 10 gives 19 * 32 =
  // 608.
  EXPECT_EQ(disp.play_w, c.play_w);
  EXPECT_EQ(disp.play_h, c.play_w);
  // Negative because the magnified play window is wider than the area left of the panel and is
  // centred on it. At 1024x768 the 608 pixels grow by 48 / 32 to 912, and (792 - 912) / 2 = -60.
  EXPECT_EQ(disp.view_x, c.view_x);
  EXPECT_EQ(disp.view_y, -47);
  EXPECT_EQ(disp.sidemap_x, c.msgbox_w + 2);
  EXPECT_EQ(disp.sidemap_y, c.view_h);
  EXPECT_EQ(disp.msg_chars_per_line, (c.msgbox_w - 6) / 8);
  ASSERT_EQ(disp.hotbar.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    // Buttons 34 wide with gaps of 10 make a row of 7 * 44 + 34 = 342 pixels, centred left of the
    // panel: (568 - 342) / 2 = 113.
    EXPECT_EQ(disp.hotbar[static_cast<size_t>(i)].x, c.hotbar_x0 + 44 * i) << "button " << i;
    EXPECT_EQ(disp.hotbar[static_cast<size_t>(i)].y, c.hotbar_y) << "button " << i;
  }
  EXPECT_EQ(static_cast<int>(disp.auxbox_lines.size()), c.script_lines);

  // The frame bitmaps follow the resolution: the back buffer the screen, the play window
  // and the work bitmap screen-width squares, the entry line message-box wide.
  ASSERT_NE(disp.back_bmp, nullptr);
  EXPECT_EQ(disp.back_bmp->w, c.w);
  EXPECT_EQ(disp.back_bmp->h, c.h);
  EXPECT_EQ(disp.play_bmp->w, c.w);
  EXPECT_EQ(disp.play_bmp->h, c.w);
  EXPECT_EQ(disp.scratch_bmp->h, c.w);
  EXPECT_EQ(disp.input_bmp->w, c.msgbox_w);
  EXPECT_EQ(disp.input_bmp->h, 50);
  // The play window with its one-cell margin on each side fits its bitmap.
  EXPECT_LE(disp.play_w + 2 * disp.cell_w, disp.play_bmp->w);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, Layout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores here, and names
                           // must be unique, so two labels may not differ in punctuation alone.
                           std::string name = info.param.label;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(DisplayTest, ConstructionPlacesTheHotbarAndStartsFromTheInitialValues) {
  const Display& disp = *display_;
  ASSERT_EQ(disp.hotbar.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    const Button& b = disp.hotbar[static_cast<size_t>(i)];
    EXPECT_EQ(b.label, "F" + std::to_string(i + 1));
    EXPECT_EQ(b.w, 34);
    EXPECT_EQ(b.h, 34);
    EXPECT_EQ(b.x, 44 * i);
    EXPECT_EQ(b.y, 100);
    EXPECT_EQ(b.index, 10 + i);
  }
  EXPECT_EQ(disp.gfx_mode_pending, -1);
  EXPECT_EQ(disp.disp_tile, 32);
  EXPECT_EQ(disp.target_x, -1);
  EXPECT_TRUE(disp.crosshair_on);
  EXPECT_TRUE(disp.mouse_enabled);
  EXPECT_EQ(disp.sidemap_scale, 48);
  EXPECT_EQ(disp.back_bmp, nullptr) << "no bitmap exists before the set-up";
}

TEST_F(DisplayTest, MessageLinesShowTheirRepeatCount) {
  Display& disp = *display_;
  // The escape ends after \x10 because 'h' is no hexadecimal digit. That leading byte must come
  // back unchanged, and a count of 1 adds no suffix.
  disp.msg_lines[3] = {"\x10hello", 1};
  disp.msg_lines[4] = {"\x10hello", 3};
  EXPECT_EQ(disp.msg_line_text(3), "\x10hello");
  EXPECT_EQ(disp.msg_line_text(4), "\x10hello (x3)");
  EXPECT_EQ(disp.msg_line_text(100), "");
  EXPECT_EQ(disp.msg_line_text(-1), "");
}

TEST_F(DisplayTest, LargeMessageFontHoldsFewerCharactersPerLine) {
  // Set before the layout, which works out the line length: 464 / 9 = 51 characters instead of 464
  // / 8 = 58.
  display_->large_message_font = true;
  Display& disp = laid_out(800, 600);
  EXPECT_EQ(disp.msg_chars_per_line, (470 - 6) / 9);
}

// Probes of a crosshair: the corners are brackets five pixels long, the rest is mask.
TEST_F(DisplayTest, CrosshairsAreFourCornerBrackets) {
  struct Probe {
    int x, y;
    bool drawn;
  };
  const Probe thin[] = {{0, 0, true},   {4, 0, true},   {5, 0, false},  {0, 4, true},  {0, 5, false},
                        {1, 1, false},  {31, 0, true},  {27, 0, true},  {26, 0, false}, {31, 31, true},
                        {31, 27, true}, {31, 26, false}, {0, 31, true}, {16, 16, false}, {1, 4, false}};
  Display& disp = laid_out(800, 600);
  const std::pair<BITMAP*, int> markers[] = {{disp.crosshair_white_bmp, disp.col_white},
                                             {disp.crosshair_blue_bmp, disp.col_sky_blue},
                                             {disp.crosshair_gold_bmp, disp.col_gold}};
  for (const auto& [bmp, colour] : markers) {
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->w, 32);
    for (const Probe& p : thin)
      EXPECT_EQ(getpixel(bmp, p.x, p.y), p.drawn ? colour : disp.col_mask) << p.x << "," << p.y;
  }

  // The layout has already built the crosshairs, so the setting shows only after
  // create_frame_bitmaps runs again. The thick probes read the bitmap through disp because the
  // pointers in markers date from before that call.
  client_config.set("large_crosshair", 1);
  disp.create_frame_bitmaps();
  const Probe thick[] = {{1, 1, true}, {1, 4, true}, {2, 2, false}, {30, 30, true}, {29, 29, false}, {5, 1, false}};
  for (const Probe& p : thick)
    EXPECT_EQ(getpixel(disp.crosshair_white_bmp, p.x, p.y), p.drawn ? disp.col_white : disp.col_mask)
        << p.x << "," << p.y;
}

TEST_F(DisplayTest, BoxColourShadesAreTruncatedFractions) {
  Display& disp = laid_out(800, 600);
  EXPECT_EQ(rgb_at(disp.back_bmp, 0, 0), (Rgb{0, 0, 0}));
  auto channels = [](int c) { return Rgb{getr(c), getg(c), getb(c)}; };
  EXPECT_EQ(channels(disp.box_col), (Rgb{38, 38, 102}));
  // The shades are 80% and 60% of the base colour: blue 102 gives 81.6, cut to 81, and 61.2, cut
  // to 61.
  EXPECT_EQ(channels(disp.box_col_mid), (Rgb{30, 30, 81}));
  EXPECT_EQ(channels(disp.box_col_deep), (Rgb{22, 22, 61}));
  EXPECT_EQ(client_config.get_int("boxb"), 102) << "the keys are written back";

  // Values out of range in client.cfg are held to a channel's range.
  client_config.set("boxr", 999);
  client_config.set("boxg", -5);
  client_config.set("boxb", 100);
  // The shades derive from the value already held in range: red 999 becomes 255, hence 204 and
  // 153.
  disp.load_box_colours();
  EXPECT_EQ(channels(disp.box_col), (Rgb{255, 0, 100}));
  EXPECT_EQ(channels(disp.box_col_mid), (Rgb{204, 0, 80}));
  EXPECT_EQ(channels(disp.box_col_deep), (Rgb{153, 0, 60}));
}

TEST_F(DisplayTest, CommonColoursComeFromHexadecimalTriples) {
  common_config.set("c1", "ff8000");
  common_config.set("c2", "zz");
  display_->make_named_colours();
  EXPECT_EQ(display_->col_c1, makecol(255, 128, 0));
  EXPECT_EQ(display_->col_c2, makecol(0, 0, 0));
  EXPECT_EQ(display_->col_teal, makecol(28, 187, 180));
}

TEST(Resolutions, OfferedOnADesktop) {
  struct Case {
    int dw, dh;
    std::vector<int> rows;
  };
  // The rows are indexes into resolution_table. A size as tall as the desktop is expected only
  // when its width matches too, as 1024x768 does on its own desktop. Row 9, 1366x768, is expected
  // on the 1366-wide desktop but not at 1920x1080, although it would fit there.
  const Case cases[] = {
      // 1024x768 is left out: its height is not below the desktop's and its width not equal.
      {1366, 768, {0, 2, 9}},
      {1024, 768, {0, 1}},
      {1920, 1080, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}},
      {800, 600, {0}},
      {640, 480, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(offered_resolutions(c.dw, c.dh), c.rows) << c.dw << "x" << c.dh;
  std::vector<int> all(16);
  for (int i = 0; i < 16; ++i) all[static_cast<size_t>(i)] = i;
  EXPECT_EQ(offered_resolutions(0, 0), all) << "an unknown desktop offers every size";
  EXPECT_EQ(resolution_table[9].w, 1366);
  EXPECT_EQ(resolution_table[2].h, 680);
}

}  // namespace
