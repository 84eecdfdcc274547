// The memory of seen cells and the two maps drawn from it: the ground classes, the side
// map's window, colours, marks and scaling, and the whole-level overview with its pulse.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "client/local_player.h"
#include "client/registry/party.h"
#include "common/data/tiles.h"
#include "display/allegro_api.h"
#include "display/overview_picture.h"
#include "display/screen_ui.h"
#include "display/visited_area.h"
#include "tests/display/play_window_fixture.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"

namespace {

// Marks cells of a small level as seen and checks both the ground class stored for each and the
// pixels of the side map and the overview. A cell's class goes into the display's visited grid
// through set_minimap_cell or rebuild_minimap, and the drawing calls then combine that grid with
// the level's regions, the player and the party list. The tests therefore set up the level and
// player first, mark cells next, and draw last. MapOverview adds the care of the overview picture,
// which is reached through free functions and so outlives a fixture unless released.
constexpr int STAIRS_DOWN = 60, STAIRS_UP = 62, FOREST = 64, PLAIN_132 = 132;

class VisitedArea : public PlayWindow {
 protected:
  // Id 0 makes party entry 0 the player's own, and level 7 on both sides is what party members are
  // compared with.
  VisitedArea() {
    if (!dd().minimap_bmp) dd().minimap_bmp = create_bitmap(VISITED_SIDE, VISITED_SIDE);
    me.id = 0;
    me.map_level = 7;
    cmap.level = 7;
  }

  // A level of w x h floor with the player at (px, py).
  void level(int w, int h, int px, int py) {
    // A new CMap drops the tiles, regions and name set before, so the level number has to be given
    // again. No cell is marked seen here; tests do that with mark_seen or rebuild_minimap.
    cmap = CMap();
    cmap.level = 7;
    cmap.set_size(w, h, false);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) cmap.set_tile(x, y, FLOOR);
    me.x = px;
    me.y = py;
  }
  // The grid is stored column by column: (3, 4) lies at 3 * VISITED_SIDE + 4.
  uint8_t seen(int x, int y) const { return display_->visited[x * VISITED_SIDE + y]; }
  // The level is changed before the mark because the class depends on the cell in cmap as well as
  // on the tile passed in.
  void mark_seen(int x, int y, int tile) {
    cmap.set_tile(x, y, tile);
    dd().set_minimap_cell(x, y, tile);
  }
  static party_member member(int id, int x, int y, int level) {
    party_member m;
    m.id = id;
    m.name = "m" + std::to_string(id);
    m.x = x;
    m.y = y;
    m.level = level;
    return m;
  }
  // The minimap bitmap holds one pixel per level cell at the cell's own coordinates, whatever
  // window is shown on screen.
  Rgb mini(int x, int y) const { return rgb_at(display_->minimap_bmp, x, y); }
};

TEST_F(VisitedArea, GroundClassesTakeTheFirstRuleThatHolds) {
  struct Case {
    const char* label;
    int cell_tile, drawn_tile, ground;
  };
  // Cell and drawn tile differ in two rows to show which one each rule reads: a drawn wall blocks
  // even on a water cell, while a water cell stays water when 220 is drawn on it.
  const Case cases[] = {
      {"plain floor", FLOOR, FLOOR, GROUND_OTHER},
      {"a wall", WALL, WALL, GROUND_BLOCKING},
      {"a wall on a wet cell: blocking first", TILE_DEEP_WATER, WALL, GROUND_BLOCKING},
      {"deep water", TILE_DEEP_WATER, TILE_DEEP_WATER, GROUND_WATER},
      {"a shore is wet", SHORE, SHORE, GROUND_WATER},
      {"220 on a wet cell: wet first", TILE_DEEP_WATER, TILE_LAVA, GROUND_WATER},
      {"220", TILE_LAVA, TILE_LAVA, GROUND_LAVA},
      {"stairs down", STAIRS_DOWN, STAIRS_DOWN, GROUND_SPECIAL},
      {"stairs up", STAIRS_UP, STAIRS_UP, GROUND_SPECIAL},
      {"64", FOREST, FOREST, GROUND_FOREST},
      {"221", 221, 221, GROUND_DARK},
      {"225", 225, 225, GROUND_DARK},
      {"240", 240, 240, GROUND_DARK},
      {"241 is other ground", 241, 241, GROUND_OTHER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    cmap.set_tile(3, 4, c.cell_tile);
    dd().set_minimap_cell(3, 4, c.drawn_tile);
    EXPECT_EQ(seen(3, 4), c.ground);
  }

  // A table that marks its own special tiles replaces the stairs.
  tiledata.map_tiles[77].elevation = -1;
  // With the flag set, tile 77 with its elevation of -1 is special, and the stairs fall through to
  // other ground.
  tiledata.uses_special_marks = true;
  EXPECT_EQ(ground_class(cmap, 3, 4, 77), GROUND_SPECIAL);
  EXPECT_EQ(ground_class(cmap, 3, 4, STAIRS_DOWN), GROUND_OTHER);
}

TEST_F(VisitedArea, CellsBecomeSeenOnlyWhenMarked) {
  std::memset(dd().visited, 0, sizeof dd().visited);
  // Cells outside the grid are ignored (the sanitizer sees any write past it).
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {250, 0}, {0, 250}, {249, 250}}) dd().set_minimap_cell(x, y, WALL);
  // Counting the whole grid also catches a write that stays in memory but hits the wrong cell: in
  // a grid 250 high, an unchecked (0, 250) would land on (1, 0).
  EXPECT_EQ(std::count(std::begin(dd().visited), std::end(dd().visited), 0), VISITED_SIDE * VISITED_SIDE);

  // Rebuilding marks the entire level at once, so its first and last corners are seen and index 41
  // is not.
  dd().rebuild_minimap();
  EXPECT_EQ(seen(0, 0), GROUND_OTHER);
  EXPECT_EQ(seen(40, 40), GROUND_OTHER);
  EXPECT_EQ(seen(41, 0), GROUND_UNSEEN) << "beyond the 41 x 41 level";
  EXPECT_EQ(seen(0, 41), GROUND_UNSEEN);

  dd().clear_map_memory();
  EXPECT_EQ(std::count(std::begin(dd().visited), std::end(dd().visited), 0), VISITED_SIDE * VISITED_SIDE);
}

TEST_F(VisitedArea, SideMapWindowKeepsInsideTheRegionOrLevel) {
  struct Case {
    const char* label;
    int w, h, px, py, scale;
    std::vector<MapRegion> regions;  // painted in order
    SideMapWindow window;
  };
  // Windows include x0 and y0 and exclude x1 and y1. The player is centred, 125 - 96 / 2 = 77,
  // then the window is pushed back inside: x 90 would start at 66, but the region ends at 100, so
  // it starts at 100 - 48 = 52. Where the bounds are smaller than the scale, the window is the
  // bounds themselves.
  const Case cases[] = {
      {"middle of a large level", 250, 250, 125, 125, 96, {}, {77, 77, 173, 173}},
      {"near the top-left corner", 250, 250, 5, 5, 48, {}, {0, 0, 48, 48}},
      {"near the bottom-right corner", 250, 250, 245, 240, 48, {}, {202, 202, 250, 250}},
      {"a level smaller than the window", 30, 20, 10, 10, 48, {}, {0, 0, 30, 20}},
      {"a region's box of two rectangles", 250, 250, 20, 12, 48,
       {{10, 10, 29, 19, 3}, {25, 15, 39, 24, 3}}, {10, 10, 40, 25}},
      {"a large region: clamped to its far edge", 250, 250, 90, 50, 48, {{0, 0, 99, 99, 1}}, {52, 26, 100, 74}},
      {"outside every region: the level's bounds", 250, 250, 200, 200, 48, {{0, 0, 99, 99, 1}}, {176, 176, 224, 224}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    level(c.w, c.h, c.px, c.py);
    // Region rectangles include their far edge, so one that ends at 99 gives a window limit of
    // 100. Two with the same value form one region.
    for (const MapRegion& r : c.regions) cmap.set_region(r.x0, r.y0, r.x1, r.y1, r.value);
    const SideMapWindow got = side_map_window(cmap, c.px, c.py, c.scale);
    EXPECT_EQ(got.x0, c.window.x0);
    EXPECT_EQ(got.y0, c.window.y0);
    EXPECT_EQ(got.x1, c.window.x1);
    EXPECT_EQ(got.y1, c.window.y1);
  }
}

TEST_F(VisitedArea, SideMapShowsSeenCellsInClassColoursAtScale96) {
  level(250, 250, 125, 125);
  dd().sidemap_scale = 96;
  // One cell for each class, side by side, so every colour can be probed in row 100.
  mark_seen(100, 100, FLOOR);
  mark_seen(101, 100, WALL);
  mark_seen(102, 100, TILE_DEEP_WATER);
  mark_seen(103, 100, TILE_LAVA);
  mark_seen(104, 100, STAIRS_UP);
  mark_seen(105, 100, FOREST);
  mark_seen(106, 100, 225);
  // A party member here, one on another level and the player's own entry.
  party::update(member(3, 110, 110, 7), false);
  party::update(member(4, 112, 110, 8), false);
  // The player's own entry lies on the player's cell and must not cover the red cross with the
  // party colour.
  party::update(member(0, 125, 125, 7), false);
  // A colour the map does not use, so pixels outside its square can be told from drawn ones.
  clear_to_color(dd().back_bmp, makecol(200, 0, 200));
  dd().draw_side_map(dd().back_bmp);

  const Rgb background{17, 17, 17};
  // The player's cross reaches into neighbouring cells, while a party mark covers its cell and the
  // one to the right.
  const struct {
    int x, y;
    Rgb colour;
  } probes[] = {
      {100, 100, {58, 42, 36}},  {101, 100, {129, 119, 102}}, {102, 100, {19, 29, 109}},
      {103, 100, rgb(dd().col_red)}, {104, 100, rgb(dd().col_gold)}, {105, 100, {0, 123, 0}},
      {106, 100, background},    {107, 100, background},      // class 7 and never seen
      {125, 125, rgb(dd().col_red)}, {124, 125, rgb(dd().col_red)}, {125, 126, rgb(dd().col_red)},
      {110, 110, rgb(dd().col_coral)}, {111, 110, rgb(dd().col_coral)},
      {112, 110, background},    // another level
  };
  // Each probe is read twice, from the minimap and from the screen, so a wrong colour can be told
  // from a wrong window or scale.
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(mini(p.x, p.y), p.colour);
    // 96 cells into 96 pixels: one pixel a cell, the window starting at 77.
    EXPECT_EQ(rgb_at(dd().back_bmp, dd().sidemap_x + p.x - 77, dd().sidemap_y + p.y - 77), p.colour);
  }
  // The corners of the target square: the map fills it without an edge.
  EXPECT_EQ(rgb_at(dd().back_bmp, dd().sidemap_x, dd().sidemap_y), background);
  EXPECT_EQ(rgb_at(dd().back_bmp, dd().sidemap_x + 95, dd().sidemap_y + 94), background);
  // Column 96 is the first one right of the square and keeps the fill.
  EXPECT_EQ(rgb_at(dd().back_bmp, dd().sidemap_x + 96, dd().sidemap_y + 50), (Rgb{200, 0, 200}));
}

TEST_F(VisitedArea, NarrowRegionIsCentredOnBlackWithOtherRegionsLeftOut) {
  level(250, 250, 105, 120);
  dd().sidemap_scale = 48;
  // An L-shaped region 24 cells wide and 48 high; (120, 130) lies in its box but outside it.
  cmap.set_region(100, 100, 111, 147, 1);
  // The same value joins this rectangle to the first one: columns 100 to 123 make 24, rows 100 to
  // 147 make 48. The player at (105, 120) stands in the long arm, so this region is the one shown.
  cmap.set_region(112, 100, 123, 110, 1);
  mark_seen(100, 100, WALL);
  mark_seen(120, 105, WALL);
  // This wall is seen, yet must look like background because it belongs to another region.
  mark_seen(120, 130, WALL);
  clear_to_color(dd().back_bmp, makecol(200, 0, 200));
  dd().draw_side_map(dd().back_bmp);

  const int sx = dd().sidemap_x, sy = dd().sidemap_y;
  const Rgb black{0, 0, 0}, wall{129, 119, 102}, background{17, 17, 17};
  // 24 x 48 cells into 48 x 96 pixels, 24 pixels in from the left.
  EXPECT_EQ(rgb_at(dd().back_bmp, sx + 5, sy + 50), black);
  // The map's 48 columns end at offset 72, so offset 90 is in the right-hand black strip.
  EXPECT_EQ(rgb_at(dd().back_bmp, sx + 90, sy + 50), black);
  EXPECT_EQ(rgb_at(dd().back_bmp, sx + 24, sy), wall);                             // (100, 100)
  // A cell is a 2 x 2 block here, at twice its distance from (100, 100); the added 1 reads the
  // block's second row and column.
  EXPECT_EQ(rgb_at(dd().back_bmp, sx + 24 + 2 * 20 + 1, sy + 2 * 5 + 1), wall);   // (120, 105)
  EXPECT_EQ(rgb_at(dd().back_bmp, sx + 24 + 2 * 20 + 1, sy + 2 * 30 + 1), background) << "another region";
  // A window wider than 20 cells: the player's cross.
  EXPECT_EQ(mini(106, 120), rgb(dd().col_red));
}

TEST_F(VisitedArea, SmallWindowMarksThePlayerWithOnePixel) {
  // A level of 15 cells keeps the window under the width at which the mark becomes a cross, so the
  // neighbours stay background.
  level(15, 15, 7, 7);
  dd().draw_side_map(dd().back_bmp);
  EXPECT_EQ(mini(7, 7), rgb(dd().col_red));
  EXPECT_EQ(mini(8, 7), (Rgb{17, 17, 17}));
  EXPECT_EQ(mini(7, 6), (Rgb{17, 17, 17}));
}

TEST_F(VisitedArea, SideMapNamesTheLevelRightAligned) {
  level(60, 60, 30, 30);
  // The underscore is expected on screen as a space.
  cmap.set_name("Old_Mill");
  const int background = makecol(0, 0, 90);
  clear_to_color(dd().back_bmp, background);
  dd().draw_side_map(dd().back_bmp);
  // The text shares the map's right edge, and the strip checked is the 11 rows that end where the
  // map begins.
  const int right = dd().sidemap_x + 96, top = dd().sidemap_y - 11;
  EXPECT_TRUE(holds_texts(dd().back_bmp, right - 120, top, 120, 11, background,
                          {{right, top, "Old Mill", dd().col_white, true}}));
}

// The client saves and restores the very grid the play window marks, and its map key
// switches the side map between 48 and 96 cells.
TEST(ScreenDisplayMaps, MemoryIsTheDisplaysGridAndTheScaleToggles) {
  SavedGlobal<int32_t> scale{d.sidemap_scale};
  ScreenDisplay screen;
  // The pointers must be equal: restoring into a copy of the grid would leave the drawn maps
  // unchanged.
  EXPECT_EQ(screen.map_memory(), d.visited);
  // A toggle depends on the value it finds, so the start is set here and the second call has to
  // lead back to it.
  d.sidemap_scale = 48;
  screen.toggle_sidemap_scale();
  EXPECT_EQ(d.sidemap_scale, 96);
  screen.toggle_sidemap_scale();
  EXPECT_EQ(d.sidemap_scale, 48);
}

class MapOverview : public VisitedArea {
 protected:
  // Releasing before the test gives it a start without a picture, and releasing after it keeps the
  // picture from reaching the next one.
  MapOverview() { release_map_overview(); }
  ~MapOverview() override { release_map_overview(); }
  // A cell is a 4 x 4 block of the picture; the offset of 1 reads inside it, away from the edge.
  Rgb block(int x, int y) const { return rgb_at(map_overview_picture(), 4 * x + 1, 4 * y + 1); }
  // Each channel is halved with the remainder dropped, so 255 becomes 127.
  static Rgb halved(Rgb c) { return {c.r / 2, c.g / 2, c.b / 2}; }
};

TEST_F(MapOverview, DrawBeforeAnyPictureIsSkipped) {
  clear_to_color(dd().play_bmp, makecol(1, 2, 3));
  // Passing false redraws an existing picture and does not build one, so the play window must keep
  // its fill.
  dd().draw_map_overview(false);
  EXPECT_EQ(map_overview_picture(), nullptr);
  EXPECT_EQ(rgb_at(dd().play_bmp, 100, 100), (Rgb{1, 2, 3}));
}

TEST_F(MapOverview, RebuildColoursSeenCellsByTileAndRegion) {
  // The player's region is 0; x from 30 on is region 2.
  cmap.set_region(30, 0, 40, 40, 2);
  // Each tile is marked twice, 30 columns apart, once in the player's region and once in region 2,
  // so the two colours can be compared.
  mark_seen(5, 5, FLOOR);
  mark_seen(35, 5, FLOOR);
  mark_seen(6, 6, STAIRS_DOWN);
  mark_seen(36, 6, STAIRS_DOWN);
  mark_seen(7, 7, PLAIN_132);
  mark_seen(37, 7, PLAIN_132);
  // Passing true builds the picture from the cells seen so far, so the marks have to come first.
  dd().draw_map_overview(true);
  ASSERT_NE(map_overview_picture(), nullptr);
  EXPECT_EQ(map_overview_picture()->w, 41 * 4);
  EXPECT_EQ(map_overview_picture()->h, 41 * 4);

  const Rgb floor = rgb(picture_colour(FLOOR_PIC)), plain = rgb(picture_colour(126));
  const struct {
    const char* label;
    int x, y;
    Rgb colour;
  } probes[] = {
      {"seen floor", 5, 5, floor},
      {"seen floor of another region: halved", 35, 5, halved(floor)},
      {"never seen", 8, 8, {0, 0, 0}},
      {"special here", 6, 6, rgb(dd().col_gold)},
      {"special elsewhere", 36, 6, {127, 111, 0}},
      {"132: the colour of tile 126", 7, 7, plain},
      {"132 elsewhere: not halved", 37, 7, plain},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.label);
    EXPECT_EQ(block(p.x, p.y), p.colour);
  }
}

TEST_F(MapOverview, PlayerAndPartyPulseOverTheSeenCells) {
  cmap.set_region(30, 0, 40, 40, 2);
  // All cells are seen, so a member left out of the pulse shows plain floor rather than black.
  dd().rebuild_minimap();
  party::update(member(3, 10, 10, 7), false);   // here
  party::update(member(4, 12, 10, 8), false);   // another level
  party::update(member(5, 35, 10, 7), false);   // another region
  // The player's own entry must leave the block red; treated as a member it would turn green.
  party::update(member(0, PLAYER_X, PLAYER_Y, 7), false);
  dd().draw_map_overview(true);
  const Rgb floor = rgb(picture_colour(FLOOR_PIC));

  int lowest = 255, highest = 0;
  for (int n = 0; n < 40; ++n) {
    dd().draw_map_overview(false);
    // The phase is read after the draw, so it must be the one that draw used. The sine runs from
    // -1 to 1, which gives values from 64 to 254.
    const int v = static_cast<int>(std::sin(map_overview_phase()) * 95 + 159);
    ASSERT_EQ(block(PLAYER_X, PLAYER_Y), (Rgb{v, 0, 0}));
    ASSERT_EQ(block(10, 10), (Rgb{0, v, 0}));
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // Coming within a few steps of both limits shows that 40 draws take the pulse through its trough
  // and its peak.
  EXPECT_GE(lowest, 64);
  EXPECT_LE(lowest, 70);
  EXPECT_LE(highest, 254);
  EXPECT_GE(highest, 248);
  // The members on another level and in another region leave their blocks in the ground colour.
  EXPECT_EQ(block(12, 10), floor);
  EXPECT_EQ(block(35, 10), halved(floor));
}

TEST_F(MapOverview, PictureFitsThePlayWindowWithItsProportions) {
  // 800x600: the window left of the panel is 568 x 505; 164 x 164 pixels scale to 505 and
  // are centred across.
  level(41, 20, 20, 10);
  cmap.set_name("Deep_Halls");
  dd().rebuild_minimap();
  clear_to_color(dd().play_bmp, makecol(9, 9, 9));
  dd().draw_map_overview(true);
  const int W = 800 - STATBOX_W, H = dd().view_h;
  ASSERT_EQ(W, 568);
  // 164 x 80 is wider than 568 x 505: scaled to the width and centred down.
  const double s = 568.0 / 164;
  // The width is the tighter limit, 568 / 164 = 3.46 against 505 / 80 = 6.3. The picture is then
  // about 277 pixels high, which leaves 113 above it in a window of 505.
  const int top = static_cast<int>((H - 80 * s) / 2);
  const Rgb floor = rgb(picture_colour(FLOOR_PIC)), black{0, 0, 0};
  // Probes keep three pixels off the picture's edges, so rounding in the scaling does not matter.
  EXPECT_EQ(rgb_at(dd().play_bmp, 50, top - 3), black);
  EXPECT_EQ(rgb_at(dd().play_bmp, 50, top + static_cast<int>(80 * s) + 3), black);
  EXPECT_EQ(rgb_at(dd().play_bmp, 50, top + 40), floor);
  EXPECT_EQ(rgb_at(dd().play_bmp, W + 5, 100), (Rgb{9, 9, 9})) << "the panel's side is left alone";
  // The name in gold at the top, centred.
  bool gold = false;
  // One gold pixel in the band around the centre is enough; the letters themselves are not
  // compared.
  for (int y = 10; y < 18; ++y)
    for (int x = W / 2 - 40; x < W / 2 + 40; ++x) gold = gold || rgb_at(dd().play_bmp, x, y) == rgb(dd().col_gold);
  EXPECT_TRUE(gold);
}

}  // namespace
