// The client's display on the bundled world's own pictures (the run folder the build
// assembles), on an X server of the test's own at 800 x 600: the set-up finds every sheet,
// and a view of the town drawn from the level file and the tile atlas is saved beside the
// build for review (build/first_frame.png).
#include <algorithm>
#include <filesystem>
#include <string>

#include "common/data/tiles.h"
#include "display/allegro_api.h"
#include "tests/common/temp_dir.h"
#include "tests/display/display_fixture.h"
#include "tests/display/xvfb.h"
#include "world/levels/cmap.h"

namespace {

class BundledWorld : public ::testing::Test {
 protected:
  BundledWorld() {
    message_box_writer = [this](const std::string& text) { message_boxes_.push_back(text); };
    res_x = 800;
    res_y = 600;
    client_settings = ClientSettings();
    std::filesystem::current_path(DREL_WORLD_DIR);
  }
  ~BundledWorld() override {
    display_->shutdown();
    display_.reset();
    message_box_writer = nullptr;
  }

  SavedGlobals saved_;
  SavedDisplayGlobals saved_display_;
  Xvfb xvfb_;
  std::vector<std::string> message_boxes_;
  std::unique_ptr<Display> display_ = std::make_unique<Display>();
};

// The town around the start position, each cell as the atlas holds its tile: the sea for
// tile 0 and 126, and the meadow under the tiles that stand on ground.
void draw_town(Display& d, const CMap& town, int cx, int cy) {
  const int p = d.atlas_pic_size + d.atlas_gap;
  auto put = [&](int picture, int sx, int sy) {
    if (picture < 0) return;
    masked_blit(d.tiles_bmp, d.play_bmp, picture % 16 * p, picture / 16 * p, sx, sy, 32, 32);
  };
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 19; ++x) {
      const int mx = cx - 9 + x, my = cy - 9 + y;
      const int sx = (x + 1) * 32, sy = (y + 1) * 32;
      const int t = town.on_map(mx, my) ? town.get_tile(mx, my) : 126;
      if (t == 126 || t == 0) {
        put(d.bg_tile, sx, sy);
        continue;
      }
      if (d.draw_underneath[t]) put(d.map_tile_gfx[16], sx, sy);
      put(d.map_tile_gfx[t], sx, sy);
    }
}

TEST_F(BundledWorld, StartsOnItsOwnPicturesAndShowsTheTown) {
  ASSERT_EQ(display_->init(0), 0) << (message_boxes_.empty() ? "" : message_boxes_.back()) << " / " << allegro_error;
  Display& d = *display_;
  for (const std::string& box : message_boxes_)
    EXPECT_EQ(box.find("missing"), std::string::npos) << box;
  EXPECT_EQ(d.atlas_pic_size, 32);
  EXPECT_EQ(d.atlas_gap, 0);
  ASSERT_NE(d.tiles_bmp, nullptr);
  EXPECT_NE(d.held_bmp, nullptr);
  EXPECT_NE(d.special_bmp, nullptr);
  EXPECT_NE(d.help_pic_bmp, nullptr);
  EXPECT_NE(d.book_bmp, nullptr);
  EXPECT_NE(d.skin_bmp, nullptr);
  const int mask = makecol(255, 0, 255);
  for (int i : {0, 4, 8, 12, 16, 17, 18}) {
    ASSERT_NE(d.cursor_bmps[i], nullptr) << i;
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) drawn += getpixel(d.cursor_bmps[i], x, y) != mask;
    EXPECT_GT(drawn, 20) << "pointer sprite " << i;
  }

  ASSERT_EQ(0, tiledata.load());
  d.update_tile_gfx();
  EXPECT_EQ(d.bg_tile, tiledata.map_tiles[0].gfx_tile);
  EXPECT_EQ(d.draw_underneath[64], 1) << "the forest stands on the meadow";

  CMap town;
  ASSERT_EQ(town.read_level_bytes(slurp("smaps/lvl001.map")), 0);
  clear_to_color(d.play_bmp, makecol(0, 0, 0));
  draw_town(d, town, 21, 27);
  int colours = 0;
  std::vector<int> seen;
  for (int y = 32; y < 640; y += 7)
    for (int x = 32; x < 640; x += 7) {
      const int c = getpixel(d.play_bmp, x, y);
      if (std::find(seen.begin(), seen.end(), c) == seen.end() && seen.size() < 64) seen.push_back(c), ++colours;
    }
  EXPECT_GT(colours, 12) << "the town shows its ground, walls and water";
  d.hide_mouse();
  d.compose_screen();
  // Saved without the fourth byte, which the library leaves 0 (a PNG would read it as clear).
  BITMAP* frame = create_bitmap_ex(24, d.back_bmp->w, d.back_bmp->h);
  ASSERT_NE(frame, nullptr);
  blit(d.back_bmp, frame, 0, 0, 0, 0, frame->w, frame->h);
  EXPECT_EQ(save_png(DREL_FIRST_FRAME, frame, nullptr), 0);
  destroy_bitmap(frame);
}

}  // namespace
