// The tile atlas from sheets made by the test: the layout each first-sheet width gives,
// stacking, the grey twins, the held-item sheet, the map-tile pictures and the helpers of
// the map pictures.
#include <filesystem>

#include "display/allegro_api.h"
#include "tests/common/temp_dir.h"
#include "tests/display/display_fixture.h"

namespace {

class TileAtlas : public DisplayTest {
 protected:
  TileAtlas() { std::filesystem::create_directories(folder_.file("pics")); }

  static int picture_colour(int sheet, int n) { return makecol(sheet * 20 + 5, n % 256, 255 - n % 200); }

  // Writes pics/<name> as a flat-colour sheet; false when it cannot be written.
  void write_sheet(const std::string& name, int width, int rows, int picture, int gap, int sheet_number) {
    BITMAP* sheet = flat_sheet(width, rows, picture, gap, [sheet_number](int n) { return picture_colour(sheet_number, n); });
    ASSERT_TRUE(save_picture(folder_.file("pics/" + name), sheet));
    destroy_bitmap(sheet);
  }

  // The colour in the middle of atlas picture n.
  int picture_at(BITMAP* atlas, int n) const {
    const int step = display_->atlas_pic_size + display_->atlas_gap;
    return getpixel(atlas, step * (n % 16) + display_->atlas_pic_size / 2, step * (n / 16) + display_->atlas_pic_size / 2);
  }

  TempDir folder_{true};
};

TEST_F(TileAtlas, FirstSheetWidthFixesTheLayout) {
  struct Case {
    int width, picture, gap;
  };
  for (Case c : {Case{256, 16, 0}, Case{272, 16, 1}, Case{512, 32, 0}, Case{528, 32, 1}, Case{544, 32, 2}}) {
    write_sheet("btiles20.png", c.width, 2, c.picture, c.gap, 0);
    ASSERT_EQ(display_->load_tiles(), 0) << c.width;
    EXPECT_EQ(display_->atlas_pic_size, c.picture) << c.width;
    EXPECT_EQ(display_->atlas_gap, c.gap) << c.width;
    for (int n : {0, 5, 16, 31}) EXPECT_EQ(picture_at(display_->tiles_bmp, n), picture_colour(0, n)) << c.width << " picture " << n;
    // The gap after a picture is the mask colour.
    if (c.gap > 0)
      EXPECT_EQ(getpixel(display_->tiles_bmp, c.picture, 0), bitmap_mask_color(display_->tiles_bmp)) << c.width;
  }
}

TEST_F(TileAtlas, MissingOrUnknownFirstSheetGivesTwo) {
  EXPECT_EQ(display_->load_tiles(), 2) << "no sheet at all";
  write_sheet("btiles21.png", 528, 1, 32, 1, 1);
  EXPECT_EQ(display_->load_tiles(), 2) << "a later sheet without the first";
  write_sheet("btiles20.png", 300, 1, 16, 0, 0);
  EXPECT_EQ(display_->load_tiles(), 2) << "an unknown width";
  std::filesystem::remove(folder_.file("pics/btiles20.png"));
  spit(folder_.file("pics/btiles20.png"), "not a picture");
  EXPECT_EQ(display_->load_tiles(), 2) << "a damaged file";
}

TEST_F(TileAtlas, SheetsStackInOrderScaledToTheFirstSpacing) {
  write_sheet("btiles20.png", 528, 2, 32, 1, 0);
  // Sheet 1 is missing; sheet 2 is drawn at twice the size and is scaled down to the
  // first's spacing.
  write_sheet("btiles22.png", 1056, 1, 64, 2, 2);
  ASSERT_EQ(display_->load_tiles(), 0);
  BITMAP* atlas = display_->tiles_bmp;
  EXPECT_EQ(atlas->h, 3 * 33);
  EXPECT_EQ(picture_at(atlas, 17), picture_colour(0, 17));
  EXPECT_EQ(picture_at(atlas, 32), picture_colour(2, 0)) << "the third row holds the next sheet found";
  EXPECT_EQ(picture_at(atlas, 47), picture_colour(2, 15));
  // Pictures beyond the sheets draw nothing: reading there finds no pixel.
  EXPECT_EQ(picture_at(atlas, 48), -1);
}

TEST_F(TileAtlas, ThirtyTwoPixelSheetsArePreferredWhenAsked) {
  write_sheet("btiles20.png", 256, 1, 16, 0, 0);
  write_sheet("btiles20.32.png", 512, 1, 32, 0, 3);
  ASSERT_EQ(display_->load_tiles(), 0);
  EXPECT_EQ(display_->atlas_pic_size, 16);
  client_config.set("tiles32", 1);
  ASSERT_EQ(display_->load_tiles(), 0);
  EXPECT_EQ(display_->atlas_pic_size, 32);
  EXPECT_EQ(picture_at(display_->tiles_bmp, 4), picture_colour(3, 4));
}

TEST_F(TileAtlas, GreyTwinsAreTheChannelAverageWithTheMaskKept) {
  write_sheet("btiles20.png", 528, 1, 32, 1, 0);
  BITMAP* overlay = create_bitmap(10, 6);
  clear_to_color(overlay, bitmap_mask_color(overlay));
  rectfill(overlay, 0, 0, 4, 5, makecol(200, 100, 31));
  ASSERT_TRUE(save_picture(folder_.file("pics/overlay.png"), overlay));
  destroy_bitmap(overlay);
  ASSERT_EQ(display_->load_tiles(), 0);

  BITMAP* atlas = display_->tiles_bmp;
  BITMAP* grey = display_->tiles2_bmp;
  ASSERT_NE(grey, nullptr);
  ASSERT_EQ(grey->w, atlas->w);
  ASSERT_EQ(grey->h, atlas->h);
  for (int n : {0, 7, 15}) {
    const Rgb c = rgb_at(atlas, 33 * n + 3, 3);
    const int g = (c.r + c.g + c.b) / 3;
    EXPECT_EQ(rgb_at(grey, 33 * n + 3, 3), (Rgb{g, g, g})) << "picture " << n;
  }
  EXPECT_EQ(getpixel(grey, 32, 0), bitmap_mask_color(grey)) << "the gap stays the mask colour";
  EXPECT_EQ(getpixel(grey, grey->w - 1, grey->h - 1), bitmap_mask_color(grey));

  // The held-item sheet is doubled for 32-pixel pictures and has its grey twin too.
  ASSERT_NE(display_->held_bmp, nullptr);
  EXPECT_EQ(display_->held_bmp->w, 20);
  EXPECT_EQ(display_->held_bmp->h, 12);
  EXPECT_EQ(rgb_at(display_->held_bmp, 9, 11), (Rgb{200, 100, 31}));
  EXPECT_EQ(rgb_at(display_->held2_bmp, 9, 11), (Rgb{110, 110, 110}));
  EXPECT_EQ(getpixel(display_->held2_bmp, 10, 0), bitmap_mask_color(display_->held2_bmp));
}

TEST_F(TileAtlas, MapTilePicturesAndUnderneathFlags) {
  for (auto& m : tiledata.map_tiles) m.gfx_tile = -1;
  tiledata.map_tiles[0].gfx_tile = 40;
  tiledata.map_tiles[16].gfx_tile = 7;
  tiledata.map_tiles[17].gfx_tile = -1;
  tiledata.map_tiles[18].gfx_tile = 9;
  tiledata.map_tiles[2559].gfx_tile = 12;
  tiledata.underneath_excluded = {16, 17, 2559};
  display_->update_tile_gfx();
  EXPECT_EQ(display_->map_tile_gfx[16], 7);
  EXPECT_EQ(display_->map_tile_gfx[17], -1);
  EXPECT_EQ(display_->draw_underneath[16], 1);
  EXPECT_EQ(display_->draw_underneath[17], 0) << "a code without a picture";
  EXPECT_EQ(display_->draw_underneath[18], 0) << "a code not in the list";
  EXPECT_EQ(display_->draw_underneath[2559], 1);
  EXPECT_EQ(display_->bg_tile, 40);
  EXPECT_EQ(display_->bg_tile2, 40);
}

TEST_F(TileAtlas, AverageColourSkipsTheMask) {
  display_->make_named_colours();
  display_->atlas_pic_size = 4;
  BITMAP* b = create_bitmap(8, 4);
  clear_to_color(b, bitmap_mask_color(b));
  rectfill(b, 0, 0, 0, 3, makecol(100, 50, 0));
  rectfill(b, 1, 0, 1, 3, makecol(0, 151, 201));
  auto channels = [](int c) { return Rgb{getr(c), getg(c), getb(c)}; };
  EXPECT_EQ(channels(display_->tile_average_colour(b, 0, 0, false)), (Rgb{50, 100, 100}));
  EXPECT_EQ(channels(display_->tile_average_colour(b, 0, 0, true)), (Rgb{25, 50, 50}));
  EXPECT_EQ(display_->tile_average_colour(b, 4, 0, false), display_->col_black) << "every pixel the mask";

  display_->put_block(b, 3, 0, makecol(1, 2, 3));
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 8; ++x)
      EXPECT_EQ(getpixel(b, x, y) == makecol(1, 2, 3), x >= 3 && x <= 6) << x << "," << y;
  destroy_bitmap(b);
}

}  // namespace
