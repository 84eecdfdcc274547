// The painter on small recipes: what lands where, what stays transparent, and that the
// same recipe always gives the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tools/pics/painter.h"
#include "tools/pics/png_image.h"

namespace {

// The fixture owns the bitmaps of the last painted recipe: paint() reads the recipe and fills
// sheets_, px() looks at the result, and TearDown() frees it.
class Painter : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so nothing is painted without the
  // library.
  void SetUp() override { ASSERT_TRUE(pics::start_library()); }
  void TearDown() override {
    for (BITMAP* b : sheets_)
      if (b) destroy_bitmap(b);
  }

  void paint(const std::string& text) {
    std::string error;
    ASSERT_TRUE(pics::parse_recipe(text, recipe_, error)) << error;
    sheets_ = pics::paint_sheets(recipe_);
    ASSERT_FALSE(sheets_.empty());
  }
  // 0xRRGGBB of a pixel of sheet `s`.
  unsigned px(int x, int y, size_t s = 0) const {
    // The colour is taken apart and put together again, so the expected values read as 0xRRGGBB
    // whatever order the bitmap packs its channels in. Unpainted pixels show as FF00FF, the mask
    // colour.
    const int c = getpixel(sheets_[s], x, y);
    return static_cast<unsigned>(getr24(c) << 16 | getg24(c) << 8 | getb24(c));
  }

  pics::Recipe recipe_;
  std::vector<BITMAP*> sheets_;
};

TEST_F(Painter, StepsStayInsideTheirCellAndTheRestIsMask) {
  // The cell spans 0..15, while the rectangle starts at 4 and would run to 43. The outline lands
  // on (3,4), directly left of the shape, but not on (3,3), which touches it only at a corner.
  paint(
      "sheet pics/t.png 32 16 grid 16\n"
      "pic 0 a\n"
      "shape rect 112233 4 4 40 40\n"  // reaches into the next cell: cut off
      "outline 445566\n");
  EXPECT_EQ(px(4, 4), 0x112233u);
  EXPECT_EQ(px(15, 15), 0x112233u);
  EXPECT_EQ(px(3, 4), 0x445566u) << "the outline rings the shape";
  EXPECT_EQ(px(3, 3), 0xFF00FFu) << "only orthogonal neighbours";
  EXPECT_EQ(px(16, 4), 0xFF00FFu) << "the next cell is untouched";
  EXPECT_EQ(px(31, 15), 0xFF00FFu);
}

TEST_F(Painter, PatternsMarkOnlyWhatIsDrawn) {
  // The disc's box covers 2..13, so both corners of the cell stay empty, and the pattern must not
  // fill them.
  paint(
      "sheet pics/t.png 16 16 grid 16\n"
      "pic 0 a\n"
      "shape disc 00aa00 2 2 12 12\n"
      "pattern checks 0000cc\n");
  EXPECT_EQ(px(0, 0), 0xFF00FFu);
  EXPECT_EQ(px(15, 15), 0xFF00FFu);
  EXPECT_EQ(px(8, 8), 0x0000CCu) << "(8, 8) is a marked square of the checks";
  EXPECT_EQ(px(4, 8), 0x00AA00u) << "(4, 8) is not";
}

TEST_F(Painter, DefinedShapesScaleIntoTheirBoxWithThePassedColours) {
  // A defined shape is drawn on a 32x32 field that is scaled into the box given after "at". In an
  // 8x8 box each half is four pixels wide, so red ends at x 3 and x 4 stays mask for want of a
  // second colour. "twice" hands its colours on in reverse, so blue fills 8..11 and green 12..15.
  paint(
      "define half\n"
      "shape rect $1 0 0 16 32\n"
      "shape rect $2 16 0 16 32\n"
      "end\n"
      "define twice\n"
      "use half $2 $1\n"
      "end\n"
      "sheet pics/t.png 16 16\n"
      "area 0 0 16 16 a\n"
      "use half ff0000 at 0 0 8 8\n"          // no second colour: that half stays out
      "use twice 00ff00 0000ff at 8 8 8 8\n");  // the colours pass on swapped
  EXPECT_EQ(px(0, 0), 0xFF0000u);
  EXPECT_EQ(px(3, 7), 0xFF0000u);
  EXPECT_EQ(px(4, 0), 0xFF00FFu);
  EXPECT_EQ(px(8, 8), 0x0000FFu);
  EXPECT_EQ(px(12, 15), 0x00FF00u);
}

TEST_F(Painter, FramesMoveAndGridFramesFillTheFollowingCells) {
  // The shift grows with the frame number and counts from each frame's own cell: frame 1 draws at
  // 16 + 2 = 18, frame 2 at 32 + 4 = 36.
  paint(
      "sheet pics/t.png 48 16 grid 16\n"
      "pic 0 a\n"
      "frames 3 move 2 0\n"
      "shape rect 808080 0 0 2 16\n");
  EXPECT_EQ(px(0, 0), 0x808080u);
  EXPECT_EQ(px(2, 0), 0xFF00FFu);
  EXPECT_EQ(px(16, 0), 0xFF00FFu) << "frame 1 moved two to the right";
  EXPECT_EQ(px(18, 0), 0x808080u);
  EXPECT_EQ(px(36, 5), 0x808080u);
}

TEST_F(Painter, NestingThatWouldNeverEndIsCutShort) {
  std::string text = "define a0\nshape rect 010203 0 0 32 32\nend\n";
  // Each level uses the one below it 200 times. The first rectangle reached already covers the
  // whole area, so the pixel is coloured however early the painting is cut short.
  for (int d = 1; d < 6; ++d) {
    text += "define a" + std::to_string(d) + "\n";
    for (int i = 0; i < 200; ++i) text += "use a" + std::to_string(d - 1) + "\n";
    text += "end\n";
  }
  text += "sheet pics/t.png 8 8\narea 0 0 8 8 a\nuse a5\n";
  paint(text);  // 200^5 steps unbounded; the budget ends it
  EXPECT_EQ(px(0, 0), 0x010203u);
}

TEST_F(Painter, TheSameRecipeSavesTheSameBytes) {
  const std::string text =
      "sheet pics/t.png 64 32 grid 32\n"
      "pic 0 a\nfill 2f6fb8\npattern waves 79b0e6\npattern speckle 3a7cc4\n"
      "pic 1 b\nshape disc c02020 2 2 28 28\nglyph ffffff 4 12 1 Hi\noutline 2a1c10\n";
  TempDir dir;
  std::string bytes[2];
  for (int run = 0; run < 2; ++run) {
    // paint() replaces the list of bitmaps, so those of the run before are freed first; in the
    // first round there are none.
    TearDown();
    paint(text);
    const std::string path = dir.file("run" + std::to_string(run) + "/t.png");
    ASSERT_TRUE(pics::save_picture(sheets_[0], path));
    bytes[run] = slurp(path);
    pics::Image image;
    ASSERT_TRUE(pics::read_png(path, image));
    EXPECT_EQ(image.w, 64);
    EXPECT_EQ(image.at(16, 16), px(16, 16)) << "the file holds the painted pixels";
    // The second cell starts at x 32 and its disc two pixels further in, so this corner must be
    // mask, while the cell as a whole must not be.
    EXPECT_TRUE(image.all_mask(32, 0, 2, 2));
    EXPECT_FALSE(image.all_mask(32, 0, 32, 32));
  }
  // Two empty reads would also be equal, so this has to hold for the comparison to mean anything.
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_EQ(bytes[0], bytes[1]);
}

}  // namespace
