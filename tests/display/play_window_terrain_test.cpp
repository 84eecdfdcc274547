// The map view's terrain: pictures by code, the background's animation, cells hidden
// behind walls, grey remembered areas and the mirror.
#include "client/local_player.h"
#include "client/registry/object_grid.h"
#include "common/config.h"
#include "display/allegro_api.h"
#include "display/translucent.h"
#include "world/creatures/health.h"
#include "tests/display/play_window_fixture.h"

namespace {

using PlayWindowTerrain = PlayWindow;

// The seven codes lie side by side in one row, x 17 to 23, and are read back in the same order
// after a single frame. The background stands at picture 10 without animation, so deep water shows
// 14 and lava 18, whatever pictures the fixture gave those codes.
TEST_F(PlayWindowTerrain, EachVisibleCellShowsItsTilePicture) {
  struct Case {
    int code;
    int picture;  // -1: the cell is black
    const char* what;
  };
  const Case cases[] = {
      {FLOOR, FLOOR_PIC, "a plain tile"},
      {WALL, WALL_PIC, "a wall"},
      {2000, BG_PIC, "an invalid code is drawn as 126, the background"},
      {126, BG_PIC, "126 is the background"},
      {TILE_DEEP_WATER, BG_PIC + 4, "deep water from the background's pictures"},
      {TILE_LAVA, BG_PIC + 8, "lava from the background's pictures"},
      {SHORE, SHORE_PIC, "a shore over the background"},
  };
  int x = PLAYER_X - 3;
  for (const Case& c : cases) cmap.set_tile(x++, PLAYER_Y + 2, c.code);
  frame();
  x = PLAYER_X - 3;
  for (const Case& c : cases) EXPECT_EQ(at_map(x++, PLAYER_Y + 2), rgb(picture_colour(c.picture))) << c.what;
}

TEST_F(PlayWindowTerrain, AnUnderneathTileThatWouldDrawItselfIsDrawnOverBlack) {
  cmap.set_tile(PLAYER_X + 1, PLAYER_Y + 1, UNDER_16);
  frame();
  // The middle column and top row of the cell. The fixture made rows 0 to 15 of this picture
  // see-through, so row 4 shows what lies beneath and row 24 the picture itself.
  const int px = wx(PLAYER_X + 1) * 32 + 16, py = wy(PLAYER_Y + 1) * 32;
  EXPECT_EQ(rgb_at(dd().play_bmp, px, py + 4), rgb(dd().col_black)) << "the see-through upper half shows black";
  EXPECT_EQ(rgb_at(dd().play_bmp, px, py + 24), rgb(picture_colour(UNDER_16_PIC)));
}

TEST_F(PlayWindowTerrain, TheBackgroundAdvancesOnlyOnAnimationFrames) {
  cmap.set_tile(PLAYER_X + 1, PLAYER_Y, TILE_DEEP_WATER);
  for (int i = 0; i < 5; ++i) frame(false);
  EXPECT_EQ(at_map(PLAYER_X + 1, PLAYER_Y), rgb(picture_colour(BG_PIC + 4)));
  // The background runs through four pictures, 10 to 13, and starts again: 11, 12, 13, 10, 11.
  // Deep water keeps 4 ahead of it, so step 11 shows picture 15.
  const int expected[] = {BG_PIC + 1, BG_PIC + 2, BG_PIC + 3, BG_PIC, BG_PIC + 1};
  for (int step : expected) {
    frame(true);
    EXPECT_EQ(dd().bg_tile, step);
    EXPECT_EQ(at_map(PLAYER_X + 1, PLAYER_Y), rgb(picture_colour(step + 4)));
    EXPECT_EQ(dd().anim_tick, 0) << "the tick goes back after the frame";
  }
}

// A wall two cells east of the player hides the cell behind it.
class HiddenCells : public PlayWindow {
 protected:
  HiddenCells() {
    cmap.set_tile(PLAYER_X + 2, PLAYER_Y, WALL);
    // The under tiles are worked out from the map, so they are computed again after the wall is
    // set.
    cmap.calc_under_tiles();
  }
  // The visited table is flat and laid out by map column: x picks the block and y the place in it.
  // The coordinates are those of the map, not of the window.
  void visit(int x, int y) { dd().visited[x * VISITED_SIDE + y] = 1; }
  // Map cell (23, 20), directly behind the wall at (22, 20) as seen from the player at (20, 20).
  const int hx = PLAYER_X + 3, hy = PLAYER_Y;
};

TEST_F(HiddenCells, BehindTwoBlockingCellsACellIsBlack) {
  frame();
  EXPECT_EQ(at_map(PLAYER_X + 2, PLAYER_Y), rgb(picture_colour(WALL_PIC))) << "the wall itself is seen";
  EXPECT_EQ(at_map(hx, hy), rgb(dd().col_black));
  EXPECT_EQ(at_map(PLAYER_X + 3, PLAYER_Y + 3), rgb(picture_colour(FLOOR_PIC))) << "off the wall's line";
  // The floor itself does not block. The hidden cell is marked as blocked so that the hiding
  // carries on outward to the cell checked next.
  EXPECT_EQ(frame_grids().blocked[wx(hx)][wy(hy)], 1) << "and it hides what lies behind it in turn";
  EXPECT_EQ(at_map(hx + 1, hy), rgb(dd().col_black));
}

// Remembering takes two things: the cell's visited mark and grey areas left on. With the mark
// still set, the setting alone turns the cell black.
TEST_F(HiddenCells, AVisitedHiddenCellIsGreyWithGreyAreasOn) {
  visit(hx, hy);
  frame();
  EXPECT_EQ(at_map(hx, hy), rgb(grey_colour(FLOOR_PIC)));
  client_config.set("disable_grey_areas", 1);
  frame();
  EXPECT_EQ(at_map(hx, hy), rgb(dd().col_black)) << "grey areas off";
}

TEST_F(HiddenCells, AtNightTheShadedModelVeilsTheGreyAt200) {
  visit(hx, hy);
  dark_level();
  me.sight = 4;
  frame();
  BITMAP* expected = create_bitmap(32, 32);
  clear_to_color(expected, grey_colour(FLOOR_PIC));
  // The expected colour is the grey floor with the blank tile blended over it at 200, made with
  // the display's own blending routine and compared at the cell's centre.
  translucent_masked_blit(dd().blank_tile_bmp, expected, 0, 0, 200);
  EXPECT_EQ(at_map(hx, hy), rgb_at(expected, 16, 16));
  EXPECT_NE(at_map(hx, hy), rgb(grey_colour(FLOOR_PIC)));
  destroy_bitmap(expected);
  dd().old_lighting = true;
  frame();
  EXPECT_EQ(at_map(hx, hy), rgb(dd().col_black)) << "the old model shows no grey areas at night";
}

// The cell has no visited mark, so its full colour comes from seeing through the wall and not from
// memory.
TEST_F(HiddenCells, XrayVisionSeesThroughWalls) {
  me.set_health(HN_XRAY_VISION, -1);
  frame();
  EXPECT_EQ(at_map(hx, hy), rgb(picture_colour(FLOOR_PIC)));
}

TEST_F(PlayWindowTerrain, AMirrorNorthOfALivingVisiblePlayerReflects) {
  struct Case {
    int x, y;
    bool vampire, invisible, dead;
    int picture;
    const char* what;
  };
  const Case cases[] = {
      {PLAYER_X, PLAYER_Y - 1, false, false, false, REFLECTION_PIC, "north of the player"},
      {PLAYER_X, PLAYER_Y - 1, true, false, false, MIRROR_PIC, "a vampire has no reflection"},
      {PLAYER_X, PLAYER_Y - 1, false, true, false, MIRROR_PIC, "an invisible player has none"},
      {PLAYER_X, PLAYER_Y - 1, false, false, true, MIRROR_PIC, "nor has a dead one"},
      {PLAYER_X + 1, PLAYER_Y - 1, false, false, false, MIRROR_PIC, "not directly north"},
      {PLAYER_X, PLAYER_Y + 1, false, false, false, MIRROR_PIC, "south"},
  };
  for (const Case& c : cases) {
    cmap.set_tile(c.x, c.y, 191);
    // All three conditions are written on each pass, with 0 to switch invisibility off, so that
    // none carries over from the case before.
    me.perks[PERK_VAMPIRE] = c.vampire;
    me.set_health(HN_INVISIBLE, c.invisible ? -1 : 0);
    me.hp = c.dead ? 0 : 50;
    frame();
    // A dead player's cells are drawn from the grey atlas.
    EXPECT_EQ(at_map(c.x, c.y), rgb(c.dead ? grey_colour(c.picture) : picture_colour(c.picture))) << c.what;
    // Puts the floor back so that one mirror at a time stands on the map.
    cmap.set_tile(c.x, c.y, FLOOR);
  }
}

// The same see-through tile lies over black in the earlier test. On a town map the border tile,
// taken from the floor around it, fills the upper half instead.
TEST_F(PlayWindowTerrain, TheTownBorderIsTheUnderneathTile) {
  cmap.type = TOWNE;
  cmap.set_tile(PLAYER_X + 1, PLAYER_Y + 1, UNDER_16);
  // Computed after both the map type and the tile are set, and before get_border() and the frame
  // use the result.
  cmap.calc_under_tiles();
  frame();
  const int px = wx(PLAYER_X + 1) * 32 + 16, py = wy(PLAYER_Y + 1) * 32;
  const int border = cmap.get_border(PLAYER_X + 1, PLAYER_Y + 1);
  ASSERT_EQ(border, FLOOR) << "the floor around it";
  EXPECT_EQ(rgb_at(dd().play_bmp, px, py + 4), rgb(picture_colour(FLOOR_PIC)));
}

}  // namespace
