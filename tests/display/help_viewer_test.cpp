// The help text viewer: escapes and the colour carried from line to line, scrolling past
// the end, and a missing help file.
#include <fstream>
#include <set>
#include <string>

#include "display/allegro_api.h"
#include "tests/common/temp_dir.h"
#include "tests/display/play_window_fixture.h"

namespace {

// Draws help text into the play window and judges it by the colours found in character boxes, not
// by letter shapes.
class Help : public PlayWindow {
 protected:
  void write_help(const std::string& text) {
    std::filesystem::create_directories(dir_.file("dat"));
    std::ofstream(dir_.file("dat/help.txt"), std::ios::binary) << text;
  }
  // The colours drawn in a box of the play window, black left out.
  std::set<std::pair<int, int>> colours_in(int x, int y, int w, int h) {
    // The second number of each pair is constantly 0, so the set is in effect one of colours.
    std::set<std::pair<int, int>> seen;
    for (int i = x; i < x + w; ++i)
      for (int j = y; j < y + h; ++j) {
        const int c = getpixel(dd().play_bmp, i, j);
        if (rgb(c) != Rgb{0, 0, 0}) seen.insert({c, 0});
      }
    return seen;
  }
  // An empty box fails too, because the set must hold exactly this one colour.
  bool only(int colour, int x, int y, int w, int h) {
    const auto seen = colours_in(x, y, w, h);
    return seen == std::set<std::pair<int, int>>{{colour, 0}};
  }
  // The box of a character cell of help line k.
  static int cx(int column) { return 8 * column + 4; }
  static int ly(int k) { return 4 + 10 * k; }

  TempDir dir_{true};
};

TEST_F(Help, EscapesSetColoursAndTheColourCarriesOn) {
  write_help("\\1Green \\\\ text\nstill green\n\\xwhite \\Tat 22\nends in \\\n\\2red\n");
  dd().help_line = 0;
  dd().help_viewer();
  ASSERT_GE(dd().play_h * dd().disp_tile / cell_px / 10, 5) << "room for the five lines";
  const int green = dd().col_green, white = dd().col_white;
  EXPECT_TRUE(only(green, cx(0), ly(0), 8 * 12, 8)) << "Green, the backslash and text";
  EXPECT_FALSE(colours_in(cx(6), ly(0), 8, 8).empty()) << "one backslash drawn at column 6";
  EXPECT_TRUE(colours_in(cx(12), ly(0), 8, 8).empty()) << "the line is 12 characters";
  EXPECT_TRUE(only(green, cx(0), ly(1), 8 * 11, 8)) << "the next line stays green";
  EXPECT_TRUE(only(white, cx(0), ly(2), 8 * 30, 8)) << "any other escape is white";
  EXPECT_FALSE(colours_in(cx(22), ly(2), 8, 8).empty()) << "\\T jumps to column 22";
  EXPECT_TRUE(colours_in(cx(6), ly(2), 8 * 16, 8).empty());
  EXPECT_FALSE(colours_in(cx(8), ly(3), 8, 8).empty()) << "a last backslash is drawn";
  EXPECT_TRUE(only(dd().col_red, cx(0), ly(4), 8 * 3, 8));
}

// The clamped value is written back to help_line by the draw. The upper limit is the line count,
// 3, one past the last line, hence the blank view.
TEST_F(Help, ScrollingPastTheEndShowsABlankViewAndClampsOnTheDraw) {
  write_help("one\ntwo\nthree\n");
  dd().help_line = 500;
  dd().help_viewer();
  EXPECT_EQ(dd().help_line, 3);
  EXPECT_TRUE(colours_in(0, 0, 200, 60).empty());
  dd().help_line = -4;
  dd().help_viewer();
  EXPECT_EQ(dd().help_line, 0);
  EXPECT_FALSE(colours_in(cx(0), ly(0), 24, 8).empty());
  dd().help_line = 2;
  dd().help_viewer();
  EXPECT_FALSE(colours_in(cx(0), ly(0), 40, 8).empty()) << "three at the top";
  EXPECT_TRUE(colours_in(cx(0), ly(1), 40, 8).empty());
}

TEST_F(Help, AMissingFileIsSaidAndLookedForAgain) {
  dd().help_viewer();
  // The sentence has 20 characters, so the next check looks at the last one, at column 19.
  EXPECT_TRUE(only(dd().col_white, 4, 4, 8 * 20, 8)) << "Help file not found!";
  EXPECT_FALSE(colours_in(4 + 8 * 19, 4, 8, 8).empty()) << "the full sentence";
  write_help("\\2red\n");
  // Nothing is reset between the two draws, so a failed read must not be remembered as the final
  // answer.
  dd().help_viewer();
  EXPECT_TRUE(only(dd().col_red, 0, 0, 200, 40)) << "the file is read once it is there";
}

}  // namespace
