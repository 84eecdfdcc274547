// The entry line's visible tail and caret, the pointer kinds, and where the pointer lies
// relative to the player's cell.
#include "client/start_flags.h"
#include "client/ui.h"
#include "display/allegro_api.h"
#include "display/headless_ui.h"
#include "tests/display/display_fixture.h"
#include "tests/display/pointer_at.h"

namespace {

// Every case works on one display laid out at 800x600, and the pixel positions expected below hold
// for that size.
class EntryLine : public DisplayTest {
 protected:
  Display& disp = laid_out(800, 600);
};

// Whether the entry line shows exactly `text` from its left edge in the entry colour, with
// a caret column at caret_x (or none for -1), the mask colour everywhere else.
::testing::AssertionResult shows(Display& disp, const std::string& text, int caret_x) {
  // The reference has the size of the real entry bitmap, so comparing every pixel also catches
  // stray drawing outside the text.
  BITMAP* expected = create_bitmap(disp.input_bmp->w, disp.input_bmp->h);
  clear_to_color(expected, disp.col_mask);
  // Background -1 makes Allegro leave the pixels between the letter strokes alone, so they keep
  // the mask colour.
  textout_ex(expected, font, text.c_str(), 0, 0, disp.col_light_blue, -1);
  if (caret_x >= 0) vline(expected, caret_x, 0, 6, disp.col_light_blue);
  for (int y = 0; y < expected->h; ++y)
    for (int x = 0; x < expected->w; ++x)
      if (getpixel(expected, x, y) != getpixel(disp.input_bmp, x, y)) {
        // This return leaves early, so the reference bitmap has to be freed here as well as after
        // the loops.
        destroy_bitmap(expected);
        return ::testing::AssertionFailure() << "pixel " << x << "," << y;
      }
  destroy_bitmap(expected);
  return ::testing::AssertionSuccess();
}

TEST_F(EntryLine, ShowsTheTailThatFitsWithTheCaretAtItsCharacter) {
  // The width counts characters of 8 pixels, which is why caret columns below are multiples of 8.
  const int w = disp.msg_chars_per_line;
  ASSERT_GT(w, 20);
  std::string digits;
  // Digit i is i % 10, so a window shifted by one character shows different digits. With the
  // 10-character prompt the whole line has 310 characters.
  for (int i = 0; i < 300; ++i) digits += static_cast<char>('0' + i % 10);
  const std::string full = "How many? " + digits;

  disp.draw_input_line("How many? ", digits, -1);
  EXPECT_TRUE(disp.input_visible);
  EXPECT_TRUE(shows(disp, full.substr(full.size() - w), -1)) << "the last characters, no caret";

  // The caret index counts typed characters, without the prompt. Index 300 is past the last digit,
  // one column right of the w visible ones.
  disp.draw_input_line("How many? ", digits, 300);
  EXPECT_TRUE(shows(disp, full.substr(full.size() - w), 8 * w)) << "the caret after the last character";

  // 295 is five characters before the end and still inside the tail, so the window stays and the
  // caret stands at 8 * (w - 5).
  disp.draw_input_line("How many? ", digits, 295);
  EXPECT_TRUE(shows(disp, full.substr(full.size() - w), 8 * (w - 5)));

  // A caret left of the tail moves the window to start at it.
  disp.draw_input_line("How many? ", digits, 7);
  // Typed character 7 is character 10 + 7 = 17 of the full line, so the window starts there and
  // the caret is at x 0.
  EXPECT_TRUE(shows(disp, full.substr(17, w), 0));

  // A short line is shown whole.
  disp.draw_input_line("Say: ", "hi", 1);
  // The 5-character prompt plus caret index 1 gives column 6, x 48.
  EXPECT_TRUE(shows(disp, "Say: hi", 8 * 6));

  disp.hide_input_line();
  EXPECT_FALSE(disp.input_visible);
}

TEST_F(EntryLine, PromptCursorCyclesFourFrames) {
  std::vector<int> frames;
  for (int i = 0; i < 5; ++i) {
    disp.step_cursor_anim();
    frames.push_back(disp.prompt_frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(EntryLine, PointerKinds) {
  // Each slot gets its own bitmap, so the pointer in use identifies exactly one sprite index.
  for (BITMAP*& sprite : disp.cursor_bmps) sprite = create_bitmap(32, 32);
  const auto sprite_of = [&](BITMAP* b) {
    for (int i = 0; i < CURSOR_SPRITES; ++i)
      if (disp.cursor_bmps[i] == b) return i;
    return -1;
  };
  struct Case {
    int kind;
    bool mouse_enabled;
    int before, after;  // the sprite in use before and after
  };
  // The starting sprite differs from the expected one wherever a change is due. Kinds 9 and 10
  // keep the current sprite while the mouse is enabled. With it off, kinds 5, 9 and 12 all give
  // sprite 17, but -4 still gives 18.
  const Case cases[] = {
      {1, true, 17, 2},   {2, true, 17, 1},   {3, true, 17, 0},   {4, true, 17, 7},   {5, true, 17, 6},
      {6, true, 17, 5},   {7, true, 17, 4},   {8, true, 17, 3},   {11, true, 17, 10}, {12, true, 17, 9},
      {13, true, 17, 8},  {14, true, 17, 15}, {15, true, 17, 14}, {16, true, 17, 13}, {17, true, 17, 12},
      {18, true, 17, 11}, {-2, true, 17, 16}, {-3, true, 5, 17},  {-4, true, 17, 18}, {9, true, 5, 5},
      {0 + 10, true, 4, 4}, {5, false, 4, 17}, {12, false, 4, 17}, {9, false, 4, 17}, {-4, false, 4, 18},
  };
  for (const Case& c : cases) {
    disp.mouse_enabled = c.mouse_enabled;
    disp.cursor_bmp = disp.cursor_bmps[c.before];
    disp.set_mouse_cursor(c.kind);
    EXPECT_EQ(sprite_of(disp.cursor_bmp), c.after) << "kind " << c.kind << (c.mouse_enabled ? "" : ", mouse off");
  }
  disp.set_mouse_cursor(0);
  EXPECT_EQ(disp.cursor_bmp, nullptr) << "kind 0 hides the pointer";
}

TEST_F(EntryLine, PointerGeometry) {
  PointerAt pointer;
  ASSERT_EQ(disp.disp_tile, 32);
  // The view is 505 pixels high: its centre row lies at 252.5.
  const int cx = disp.panel_x / 2, cy = disp.view_h / 2;
  struct Case {
    int x, y, dx, dy;
  };
  // The steps to the right fall at 8 and 40 pixels, one 32-pixel tile apart. The left side is no
  // mirror image: -9 still counts as the player's own cell and -25 as the next.
  const Case cases[] = {
      {cx, cy, 0, 0}, {cx + 8, cy, 1, 0}, {cx - 25, cy, -1, 0}, {cx + 7, cy + 9, 0, 1}, {cx, cy - 25, 0, -1},
      {cx - 8, cy, 0, 0}, {cx - 9, cy, 0, 0}, {cx + 40, cy, 2, 0},
  };
  for (const Case& c : cases) {
    pointer.move_to(c.x, c.y);
    EXPECT_EQ(disp.get_mouse_tile_dx(), c.dx) << c.x - cx;
    EXPECT_EQ(disp.get_mouse_tile_dy(), c.dy) << c.y - cy;
  }

  // Angles are in degrees, 0 to the right and 90 up the screen.
  pointer.move_to(cx + 100, cy);
  EXPECT_NEAR(disp.get_mouse_angle(), 0.0, 1e-6);
  pointer.move_to(cx, cy - 100);
  EXPECT_NEAR(disp.get_mouse_angle(), 90.0, 1e-4);

  struct Area {
    int x, y;
    bool centre, statbox;
    int row;
  };
  // At 800x600 the view is 568 x 505 and the panel's rows start 19 pixels down.
  ASSERT_EQ(disp.panel_x, 568);
  ASSERT_EQ(disp.panel_y, 0);
  ASSERT_EQ(disp.view_h, 505);
  // The centre leaves out a border of 60 pixels: x 60 to 507, y 60 to 444. The row is (y - 19) /
  // 10 whatever x is, so y 448 gives 42. The panel area ends with that row: y 449 gives row 43 but
  // is no longer on it.
  const Area areas[] = {
      {60, 60, true, false, 4},   {59, 60, false, false, 4},  {507, 444, true, false, 42},
      {508, 100, false, false, 8}, {100, 445, false, false, 42}, {568, 19, false, true, 0},
      {568, 29, false, true, 1},  {799, 448, false, true, 42}, {800, 100, false, false, 8},
      {600, 449, false, false, 43},
  };
  for (const Area& a : areas) {
    pointer.move_to(a.x, a.y);
    EXPECT_EQ(disp.mouse_in_view_centre(), a.centre) << a.x << "," << a.y;
    EXPECT_EQ(disp.mouse_on_statbox(), a.statbox) << a.x << "," << a.y;
    EXPECT_EQ(disp.statbox_row_at_mouse(), a.row) << a.x << "," << a.y;
  }
}

TEST_F(EntryLine, PlayWindowOnlyOnceTheLevelIsThere) {
  SavedGlobal<bool> in_game_(in_game), level_(level_ready), data_(data_ready);
  in_game = level_ready = data_ready = true;
  EXPECT_TRUE(disp.ok_to_draw_play_window());
  // Each flag is lowered alone and raised again, so a failure points to that one flag.
  for (bool* flag : {&in_game, &level_ready, &data_ready}) {
    *flag = false;
    EXPECT_FALSE(disp.ok_to_draw_play_window());
    *flag = true;
  }
}

}  // namespace
