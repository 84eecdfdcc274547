// The reader of the picture recipe: where pictures land, what a shape passes on, and the
// refusals with the line they name.
#include <gtest/gtest.h>

#include <string>

#include "tools/pics/picture_recipe.h"

namespace {

using pics::Recipe;

// A refusal is reported but does not end the test, and the recipe is returned as far as it was
// read.
Recipe parsed(const std::string& text) {
  Recipe r;
  std::string error;
  EXPECT_TRUE(pics::parse_recipe(text, r, error)) << error;
  return r;
}

TEST(PictureRecipe, PlacesGridPicturesCellsAreasAndTheirFrames) {
  // The first sheet is 64 wide with cells of 16, so it has four columns, and cells are counted row
  // by row: picture 5 is column 1, row 1, which puts it at (16,16).
  const Recipe r = parsed(
      "# a comment\n"
      "sheet pics/t.png 64 64 grid 16\n"
      "pic 5 five\n"
      "frames 3 move 1 -2\n"
      "fill 102030\n"
      "cell 2 3 corner\n"
      "sheet pics/s.png 100 40\n"
      "  area 10 4 20 30 strip   \n"
      "frames 4\n");
  ASSERT_EQ(r.sheets.size(), 2u);
  EXPECT_EQ(r.sheets[0].grid, 16);
  ASSERT_EQ(r.pictures.size(), 3u);
  const pics::Picture& five = r.pictures[0];
  EXPECT_EQ(five.x, 16);
  EXPECT_EQ(five.y, 16);
  EXPECT_EQ(five.frames, 3);
  EXPECT_EQ(five.move_dx, 1);
  EXPECT_EQ(five.move_dy, -2);
  int x = 0, y = 0;
  // Gives the origin of the frame's cell only. The move of 1,-2 per frame is not part of it; with
  // it, frame 2 would be at (50,12).
  pics::frame_origin(r, five, 2, x, y);  // cell 7: the row's last
  EXPECT_EQ(x, 48);
  EXPECT_EQ(y, 16);
  // "cell 2 3" is column 2, row 3, and becomes the same kind of index that "pic" takes: 3 * 4 + 2
  // = 14.
  EXPECT_EQ(r.pictures[1].index, 14);
  EXPECT_EQ(r.pictures[1].x, 32);
  EXPECT_EQ(r.pictures[1].y, 48);
  // Each frame is one area's width further right on the same row: 10 + 3 * 20 = 70.
  pics::frame_origin(r, r.pictures[2], 3, x, y);  // outside a grid frames go right
  EXPECT_EQ(x, 70);
  EXPECT_EQ(y, 4);
  // The blanks before the line and after the name are dropped.
  EXPECT_EQ(r.pictures[2].name, "strip");
  ASSERT_EQ(five.steps.size(), 1u);
  // The hex pairs 10, 20 and 30 are 16, 32 and 48. The 0 at the end marks a fixed colour; one that
  // is passed in has its parameter number there.
  EXPECT_EQ(five.steps[0].colours[0], (pics::Colour{16, 32, 48, false, 0}));
}

TEST(PictureRecipe, DefinedShapesTakeColoursAndABox) {
  // "dot" uses "ring" before it is defined, which must be accepted, so names cannot be refused
  // merely for being defined further down.
  const Recipe r = parsed(
      "define dot\nshape disc $2 0 0 32 32\nuse ring $1\nend\n"
      "define ring\nshape ring $1 0 0 32 32\nend\n"
      "sheet pics/t.png 32 32 grid 32\npic 0 p\nuse dot ff0000 mask at 1 2 3 4\n");
  const pics::Step& use = r.pictures[0].steps[0];
  // The reader keeps a use as a single step with its name, colours and box, and does not unfold
  // the defined shape. "mask" counts as a colour, which makes two, and the four numbers after "at"
  // are the box.
  EXPECT_EQ(use.kind, pics::StepKind::Use);
  EXPECT_EQ(use.name, "dot");
  ASSERT_EQ(use.colours.size(), 2u);
  EXPECT_TRUE(use.colours[1].mask);
  EXPECT_EQ(use.numbers, (std::vector<int>{1, 2, 3, 4}));
  // Inside a definition "$2" stays a reference to the second colour passed; each use supplies its
  // own.
  EXPECT_EQ(r.defines.at("dot")[0].colours[0].param, 2);
  // ff00ff written out is the mask too
  EXPECT_TRUE(parsed("sheet pics/t.png 8 8\narea 0 0 8 8 p\nfill ff00ff\n").pictures[0].steps[0].colours[0].mask);
}

TEST(PictureRecipe, RefusesWithTheLine) {
  // A 32x32 sheet with cells of 16 has cells 0 to 3, so picture 4 is outside, and picture 3 fits
  // until "frames 2" asks for a cell after it. That fault is blamed on the frames line, not on the
  // picture's. The area at 20 with width 13 ends at 33, one pixel too far. Blank lines count
  // towards the line number, and a definition without "end" is blamed on the text's last line, not
  // on the line that opened it.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"fill 000000\n", "line 1: a drawing step before any picture"},
      {"sheet pics/t.png 32 32 grid 16\npic 4 p\n", "line 2: \"p\" frame 0 lies outside pics/t.png"},
      {"sheet pics/t.png 32 32 grid 16\npic 3 p\nframes 2\n", "line 3: \"p\" frame 1 lies outside pics/t.png"},
      {"sheet pics/t.png 32 32\narea 20 0 13 5 p\n", "line 2: \"p\" frame 0 lies outside pics/t.png"},
      {"sheet pics/t.png 32 32\npic 0 p\n", "line 2: \"pic\" needs a grid sheet"},
      {"sheet ../t.png 32 32\n", "line 1: a sheet is a relative .png path without \"..\""},
      {"sheet /tmp/t.png 32 32\n", "line 1: a sheet is a relative .png path without \"..\""},
      {"sheet pics/t.txt 32 32\n", "line 1: a sheet is a relative .png path without \"..\""},
      {"sheet pics/t.png 9000 10\n", "line 1: sheet size out of range"},
      {"sheet pics/t.png 8000 8000\n", "line 1: sheet size out of range"},
      {"sheet pics/t.png 30 32 grid 16\n", "line 1: the grid cell must divide the sheet"},
      {"sheet pics/t.png 8 8\nsheet pics/t.png 8 8\n", "line 2: pics/t.png is named twice"},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\nfill 12345\n", "line 3: colour expected: rrggbb, mask or $1..$4"},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\nfill $1\n", "line 3: $1 outside \"define\""},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\nshape star 000000 1 2 3 4\n", "line 3: unknown shape"},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\nshape tri 000000 1 2 3 4\n", "line 3: 6 numbers expected"},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\nshape rect 000000 1 2 3 99999\n", "line 3: number out of range: 99999"},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\npattern plaid 000000\n", "line 3: unknown pattern"},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\nglyph ffffff 0 0 9 A\n", "line 3: glyph scale out of range"},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\nframes 17\n", "line 3: frames out of range"},
      {"sheet pics/t.png 8 8\narea 0 0 8 8 p\n\nuse nothing\n", "line 4: no shape \"nothing\" is defined"},
      {"define a\nuse a\nend\n", "line 2: a shape cannot use itself"},
      {"define a\nshape rect $1 0 0 1 1\n", "line 2: \"define a\" has no \"end\""},
      {"end\n", "line 1: \"end\" without \"define\""},
      {"define a\nend\ndefine a\nend\n", "line 3: \"a\" is defined twice"},
      {"sheet pics/t.png 8 8\nbogus 1\n", "line 2: unknown word \"bogus\""},
  };
  for (const auto& c : cases) {
    Recipe r;
    std::string error;
    EXPECT_FALSE(pics::parse_recipe(c.text, r, error)) << c.text;
    // The whole message is compared, not a piece of it, so any change of wording in the reader has
    // to be made in this table too. The recipe text itself serves as the label of a failing case.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
