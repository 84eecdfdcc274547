// Lighting of the play window: the daylit test and the light radius by the clock, light
// sources under both models, the darkness over dim cells, the events that suspend it,
// infravision and the wall shadows.
#include <cstdint>
#include <vector>

#include "client/local_player.h"
#include "client/registry/object_grid.h"
#include "client/registry/timed_effects.h"
#include "common/config.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/frame_steps.h"
#include "display/translucent.h"
#include "tests/display/play_window_fixture.h"
#include "world/creatures/health.h"

namespace {

using Lighting = PlayWindow;

// Exercises the lighting of a frame at two levels: some tests draw a whole frame() and read
// pixels, others call a single step on the shared frame_grids(). Light sources add to the light
// grid in the new model and set marks in the shadow grid in the old one; the darkness step then
// dims drawn cells by their light level. Steps called directly need reset_grids first, since the
// grids outlive a call. Tests set me.sight to 0 where the player's own light would blur the
// result.
TEST_F(Lighting, DaylightAndTheLightRadiusFollowTheClock) {
  me.sight = 3;
  const int r = view_radius;
  ASSERT_EQ(r, 10);
  struct Case {
    int hour, minute;
    bool outdoors, daylit;
    int radius;
  };
  // Twilight adds up to two view radii to the sight of 3. With r = 10, 5:30 is halfway through the
  // dawn hour and gives 3 + 10 = 13; 21:00 starts at 23, 21:30 is back to 13 and 22:00 to 3.
  const Case cases[] = {
      {6, 0, true, true, 3},       {20, 59, true, true, 3},        {5, 30, true, false, 3 + r * 30 * 2 / 60},
      {21, 0, true, false, 3 + 2 * r}, {21, 30, true, false, 3 + 2 * r - r}, {22, 0, true, false, 3},
      {12, 0, false, false, 3},
  };
  for (const Case& c : cases) {
    if (c.outdoors) outdoors_at(c.hour, c.minute);
    else dark_level();
    EXPECT_EQ(frame::level_daylit(), c.daylit) << c.hour << ":" << c.minute;
    EXPECT_EQ(frame::light_radius(), c.radius) << c.hour << ":" << c.minute;
  }
  outdoors_at(23, 0);
  // The bonus peaks at phase 4. The clock stands at 23:00, after the evening twilight, so the moon
  // is the only addition to the sight.
  const int moon[] = {0, 0, 1, 2, 3, 2, 1, 0};
  for (int phase = 0; phase < 8; ++phase) {
    moon_phase = phase;
    EXPECT_EQ(frame::light_radius(), 3 + moon[phase]) << "moon phase " << phase;
  }
  dark_level();
  me.set_health(HN_XRAY_VISION, -1);
  EXPECT_TRUE(frame::level_daylit()) << "x-ray vision lights every level";
}

TEST_F(Lighting, LavaLightsItsCellAndItsFourNeighbours) {
  dark_level();
  me.sight = 0;
  const int lx = PLAYER_X + 5, ly = PLAYER_Y;
  cmap.set_tile(lx, ly, TILE_LAVA);
  frame();
  const FrameGrids& g = frame_grids();
  const int cx = wx(lx), cy = wy(ly);
  EXPECT_EQ(g.light[cx][cy], 305);
  // Light falls by 127.5 for each cell of distance and is truncated before it joins the level's
  // 50: 50 + 127 = 177 beside the lava, 50 + 74 = 124 on a diagonal and nothing at distance 2.
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) EXPECT_EQ(g.light[cx + dx][cy + dy], 177);
  EXPECT_EQ(g.light[cx + 1][cy + 1], 50 + static_cast<int>(255 - std::sqrt(2.0) * 127.5)) << "a diagonal";
  EXPECT_EQ(g.light[cx + 2][cy], 50) << "two away gains nothing";
  EXPECT_EQ(g.light[cx][cy + 2], 50);
  EXPECT_EQ(at_map(lx, ly), rgb(picture_colour(BG_PIC + 8))) << "the lava is drawn in full";
  // A dark level's own level, 50, is drawn but darkened at 205.
  BITMAP* expected = create_bitmap(32, 32);
  clear_to_color(expected, picture_colour(FLOOR_PIC));
  translucent_masked_blit(dd().blank_tile_bmp, expected, 0, 0, 205);
  EXPECT_EQ(at_map(lx + 2, ly), rgb_at(expected, 3, 3));
  destroy_bitmap(expected);
}

TEST_F(Lighting, ASourceTheCellCannotSeeThePlayerFromGivesNoLight) {
  dark_level();
  me.sight = 0;
  // Two equal sources at equal distances, so the wall set below on one side is the only difference
  // between them.
  set_light(PLAYER_X + 4, PLAYER_Y, 3);
  set_light(PLAYER_X - 4, PLAYER_Y, 3);
  cmap.set_tile(PLAYER_X - 2, PLAYER_Y, WALL);
  frame();
  const FrameGrids& g = frame_grids();
  EXPECT_EQ(g.light[wx(PLAYER_X + 4)][wy(PLAYER_Y)], 50 + 255);
  EXPECT_EQ(g.light[wx(PLAYER_X - 4)][wy(PLAYER_Y)], 50) << "behind a wall";
}

TEST_F(Lighting, OldModelMasksByStrength) {
  dark_level();
  me.sight = 0;
  dd().old_lighting = true;
  struct Case {
    int strength, half;  // the mask is 2 half + 1 square
  };
  // The half width is the strength held to 2..4, so 1 and 2 share the 5 x 5 mask, and 7 gets the
  // same 9 x 9 mask as 4.
  for (Case c : {Case{1, 2}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{7, 4}}) {
    set_light(PLAYER_X + 5, PLAYER_Y + 5, c.strength);
    FrameGrids& g = frame_grids();
    // Without a fresh grid the marks of the previous strength could pass for this one's.
    frame::reset_grids(g, false);
    g.light_radius = 0;
    frame::light_sources(g, true);
    const int cx = wx(PLAYER_X + 5), cy = wy(PLAYER_Y + 5);
    // Row and column of the mask's edge: lit in the middle, dark at the corners.
    EXPECT_EQ(g.shadow[cx + c.half][cy], 1) << c.strength;
    EXPECT_EQ(g.shadow[cx][cy - c.half], 1) << c.strength;
    EXPECT_EQ(g.shadow[cx + c.half][cy + c.half], 0) << c.strength;
    EXPECT_EQ(g.shadow[cx + c.half + 1][cy], 0) << c.strength << " beyond the mask";
    // The 9 x 9 mask's edge row holds three lit cells, the 7 x 7 one's three, the 5 x 5 one's one.
    int lit = 0;
    for (int j = -c.half; j <= c.half; ++j) lit += g.shadow[cx + j][cy - c.half];
    EXPECT_EQ(lit, c.half == 2 ? 1 : 3) << c.strength;
  }
}

// Any strength a server sends lights the frame: the strongest ones alike, with no
// overflow in either model (the sanitizers stop the test), the player's own light too.
TEST_F(Lighting, AnyStrengthAServerSendsLightsTheFrameAlike) {
  dark_level();
  me.sight = 0;
  const int cx = wx(PLAYER_X + 2), cy = wy(PLAYER_Y + 2);
  // Samples the source's cell, one three across, the far corner and the neighbour above. The
  // strength also serves as the player's radius, so both paths meet the extreme values.
  auto lit_by = [&](int strength, bool old_model) {
    set_light(PLAYER_X + 2, PLAYER_Y + 2, strength);
    FrameGrids& g = frame_grids();
    frame::reset_grids(g, false);
    g.light_radius = strength;
    frame::light_sources(g, old_model);
    return std::vector<int32_t>{g.light[cx][cy], g.light[cx + 3][cy], g.light[0][0], g.light[cx][cy - 1]};
  };
  for (const bool old_model : {false, true}) {
    const std::vector<int32_t> strong = lit_by(1 << 20, old_model);
    // Keeps the comparison below from passing on frames that are equally dark. The strengths there
    // are large enough that squaring 1 << 24 or doubling INT32_MAX would leave 32-bit range.
    EXPECT_GT(strong[2], 50) << "the far corner is lit";
    for (const int strength : {20000, 1 << 24, INT32_MAX}) EXPECT_EQ(strong, lit_by(strength, old_model)) << strength;
  }
}

// Runs the darkness step on one cell without drawing a frame. The daylit and lighting_event flags
// are cleared because either would keep the step from dimming, and the level and shadow mark are
// written after the reset so that the step finds them.
class Darkness : public PlayWindow {
 protected:
  // A cell filled with one colour at the given light level, then the darkness step.
  Rgb darkened(int level, bool drawn = true) {
    FrameGrids& g = frame_grids();
    g.daylit = false;
    g.lighting_event = false;
    frame::reset_grids(g, false);
    clear_to_color(dd().play_bmp, makecol(200, 150, 100));
    g.light[3][3] = level;
    g.shadow[3][3] = drawn;
    frame::darkness(dd(), g);
    return at_cell(3, 3);
  }
};

TEST_F(Darkness, DimCellsAreBlendedTowardsBlack) {
  BITMAP* expected = create_bitmap(32, 32);
  clear_to_color(expected, makecol(200, 150, 100));
  translucent_masked_blit(dd().blank_tile_bmp, expected, 0, 0, 155);
  EXPECT_EQ(darkened(100), rgb_at(expected, 5, 5)) << "level 100 at opacity 155";
  destroy_bitmap(expected);
  // Guards against a blend that does nothing, which would make the expected and actual colours
  // agree above.
  EXPECT_NE(darkened(100), (Rgb{200, 150, 100}));
  EXPECT_EQ(darkened(200), (Rgb{200, 150, 100})) << "200 keeps its colours";
  EXPECT_EQ(darkened(30), (Rgb{200, 150, 100})) << "30 was never drawn";
  EXPECT_EQ(darkened(100, false), (Rgb{200, 150, 100})) << "without its shadow mark";
  dd().old_lighting = true;
  EXPECT_EQ(darkened(100), (Rgb{200, 150, 100})) << "the old model has no darkness";
}

TEST_F(Lighting, AnExplosionOrALightingSpellSuspendsTheDarkness) {
  dark_level();
  me.sight = 2;
  frame();
  ASSERT_NE(at_map(PLAYER_X + 9, PLAYER_Y), rgb(picture_colour(FLOOR_PIC))) << "far from the player it is dim";
  add_event(-1, 0, 0, 0, -1, -1, EVENT_EXPLOSION, 0);
  EXPECT_TRUE(frame::lighting_event());
  frame();
  EXPECT_EQ(at_map(PLAYER_X + 9, PLAYER_Y), rgb(picture_colour(FLOOR_PIC))) << "no darkness this frame";
  // The explosion has to go first, or it would still count as a lighting event when the spell is
  // tested.
  clear_timed_effects();
  add_event(-1, 0, 0, 0, -1, -1, EVENT_MAGIC, 0);
  EXPECT_FALSE(frame::lighting_event()) << "a spell without a lighting effect";
}

TEST_F(Lighting, InfravisionShowsABeingTheFrameDidNotRedWashed) {
  // Behind a wall the being is not drawn; infravision shows it.
  const int bx = PLAYER_X + 3, by = PLAYER_Y;
  cmap.set_tile(PLAYER_X + 2, PLAYER_Y, WALL);
  put_being(bx, by, 120, 'e', 100);
  frame();
  EXPECT_EQ(at_map(bx, by), rgb(dd().col_black)) << "without infravision";
  me.set_health(HN_INFRAVISION, -1);
  frame();
  const Rgb body = rgb(picture_colour(BODY_PIC));
  // Moves a channel 150/255 of the way to its target, truncating towards zero: 100 becomes 191
  // towards 255 and 47 towards 9.
  const auto wash = [](int c, int t) { return c + (t - c) * 150 / 255; };
  EXPECT_EQ(at_map(bx, by), (Rgb{wash(body.r, 255), wash(body.g, 9), wash(body.b, 9)}));
}

class WallShadows : public PlayWindow {
 protected:
  WallShadows() {
    cmap.calc_under_tiles();
    // Written after calc_under_tiles so that draw_wall_shadow finds these marks, which ask for a
    // shadow on all four sides.
    cmap.edge_marks[PLAYER_X + 1][PLAYER_Y + 1] = EdgeMarks{1, 1, 1, 1};
    clear_to_color(dd().play_bmp, dd().col_white);
  }
  // Blends with the same routine as the shadows, so rounding cannot cause a difference. One
  // channel is enough because black over white stays grey.
  int expected_shade(int opacity) {
    BITMAP* b = create_bitmap(1, 1);
    clear_to_color(b, dd().col_white);
    translucent_rectfill(b, 0, 0, 1, 1, dd().col_black, opacity);
    const int c = getr(getpixel(b, 0, 0));
    destroy_bitmap(b);
    return c;
  }
  int shade_at(int px, int py) { return getr(getpixel(dd().play_bmp, 32 * 4 + px, 32 * 5 + py)); }
};

TEST_F(WallShadows, StripsDarkestAtTheTopAndLeftEdges) {
  dd().draw_wall_shadow(PLAYER_X + 1, PLAYER_Y + 1, 4, 5);
  // Away from the corners each strip has only its own edge's shade.
  for (int i = 0; i < 8; ++i) {
    // Opacity falls from 180 to 26 going inwards from the top or left, and rises from 22 to 176
    // going outwards to the bottom or right. Probing at 16 avoids the corners, where two strips
    // overlap.
    EXPECT_EQ(shade_at(16, i), expected_shade(180 - i * 22)) << "top strip " << i;
    EXPECT_EQ(shade_at(i, 16), expected_shade(180 - i * 22)) << "left strip " << i;
    EXPECT_EQ(shade_at(16, 24 + i), expected_shade((i + 1) * 22)) << "bottom strip " << i;
    EXPECT_EQ(shade_at(24 + i, 16), expected_shade((i + 1) * 22)) << "right strip " << i;
  }
  EXPECT_EQ(shade_at(16, 16), 255) << "the middle of the cell";
}

TEST_F(WallShadows, NoneWithNoShadowsOrOffTheMap) {
  client_config.set("no_shadows", 1);
  dd().draw_wall_shadow(PLAYER_X + 1, PLAYER_Y + 1, 4, 5);
  EXPECT_EQ(shade_at(16, 0), 255);
  // Shadows are switched on again so that only the map position can stop the next two calls.
  client_config.set("no_shadows", 0);
  dd().draw_wall_shadow(-1, 3, 4, 5);
  dd().draw_wall_shadow(41, 3, 4, 5);
  EXPECT_EQ(shade_at(16, 0), 255);
}

TEST_F(WallShadows, AWallBesideTheFloorCastsItsShadowInTheFrame) {
  cmap.set_tile(PLAYER_X + 2, PLAYER_Y, WALL);
  // Recomputed after the wall is placed, so the shading comes from the map and not from the marks
  // set by the constructor, which belong to another cell.
  cmap.calc_under_tiles();
  frame();
  const int cx = wx(PLAYER_X + 1), cy = wy(PLAYER_Y);
  const Rgb edge = rgb_at(dd().play_bmp, cx * 32 + 31, cy * 32 + 16);
  const Rgb floor = rgb(picture_colour(FLOOR_PIC));
  EXPECT_LT(edge.r, floor.r) << "the floor's right edge is shaded";
  EXPECT_EQ(rgb_at(dd().play_bmp, cx * 32 + 16, cy * 32 + 16), floor);
}

}  // namespace
