// The peering view: the wider area at 8 pixels a cell, or 16 for the title game.
#include "client/local_player.h"
#include "client/program_state.h"
#include "display/allegro_api.h"
#include "tests/display/play_window_fixture.h"
#include "tests/saved_global.h"

namespace {

// Draws the peering view into the play bitmap and reads colours back at cell centres, the player
// standing in the middle. The global standard_title picks the scale, so the fixture keeps its
// value while tests change it. Tiles, regions and hit points are set before a drawing, since each
// check reads the result of the latest one.
class PeerView : public PlayWindow {
 protected:
  SavedGlobal<bool> title_{standard_title};
};

TEST_F(PeerView, CellsShrinkByTheReachOfTheView) {
  cmap.set_tile(PLAYER_X + 4, PLAYER_Y - 3, WALL);
  struct Case {
    bool title;
    int scale;
  };
  for (const Case& c : {Case{false, 4}, Case{true, 2}}) {
    standard_title = c.title;
    clear_to_color(dd().play_bmp, makecol(1, 2, 3));
    dd().draw_peer_view();
    // The view reaches scale times further, and cells shrink by the same factor: scale 4 gives 32
    // / 4 = 8 pixels, scale 2 gives 16.
    const int reach = c.scale * view_radius, px = 32 / c.scale;
    auto at = [&](int dx, int dy) { return rgb_at(dd().play_bmp, (reach + dx) * px + px / 2, (reach + dy) * px + px / 2); };
    EXPECT_EQ(at(4, -3), rgb(picture_colour(WALL_PIC))) << "scale " << c.scale;
    EXPECT_EQ(at(3, -3), rgb(picture_colour(FLOOR_PIC))) << "scale " << c.scale;
    EXPECT_EQ(at(5, -3), rgb(picture_colour(FLOOR_PIC))) << "one cell is " << px << " pixels";
    // The view is 2 * reach + 1 cells wide, the player's own included, so this is its last pixel
    // column.
    EXPECT_EQ(rgb_at(dd().play_bmp, (2 * reach + 1) * px - 1, 0), rgb(picture_colour(FLOOR_PIC)))
        << "the last column, " << reach << " cells out (the edge tiles of the level)";
  }
}

TEST_F(PeerView, OtherRegionsShowTheCornerTileAndADeadPlayerIsGrey) {
  // Cells of another region are painted with the tile at (0, 0), so a picture unlike the floor is
  // put there.
  cmap.set_tile(0, 0, SHORE);
  cmap.set_region(PLAYER_X + 2, PLAYER_Y, PLAYER_X + 3, PLAYER_Y, 7);
  standard_title = true;
  // For the title game the player's cell is the 21st from the left at 16 pixels each, and adding 8
  // samples a cell's centre.
  auto at = [&](int dx, int dy) { return rgb_at(dd().play_bmp, (20 + dx) * 16 + 8, (20 + dy) * 16 + 8); };
  dd().draw_peer_view();
  EXPECT_EQ(at(2, 0), rgb(picture_colour(SHORE_PIC))) << "a cell of another region";
  EXPECT_EQ(at(4, 0), rgb(picture_colour(FLOOR_PIC)));
  // The player's sprite: the atlas picture of the body, grey while without hit points.
  me.code = BODY;
  dd().draw_peer_view();
  const Rgb alive = at(0, 0);
  me.hp = 0;
  dd().draw_peer_view();
  const Rgb dead = at(0, 0);
  EXPECT_NE(alive, rgb(picture_colour(FLOOR_PIC))) << "the sprite is drawn";
  EXPECT_NE(alive, dead);
  EXPECT_TRUE(dead.r == dead.g && dead.g == dead.b) << dead;
}

}  // namespace
