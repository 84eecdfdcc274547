#include "world/levels/cmap.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/levels/level_fixture.h"

namespace {

class CMapTest : public LevelTest {
 protected:
  // A w x h level whose cell (x, y) holds tile 100 + 10 * y + x (all plain floor).
  static void numbered(CMap& map, int w, int h, int type) {
    map.type = type;
    ASSERT_EQ(0, map.set_size(w, h, false));
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) map.set_tile(x, y, 100 + 10 * y + x);
  }

  // The drawn layers' kinds of tile: # wall, . grass 95, g floor 47, a animated, x excluded,
  // s shore, 4 always over 46, 3 always over 32, h hill.
  static int terrain(char c) {
    switch (c) {
      case '#': return T_WALL;
      case 'g': return 47;
      case 'a': return T_LAVA_ANIM;
      case 'x': return T_EXCLUDED;
      case 's': return T_SHORE;
      case '4': return T_UNDER_46;
      case '3': return T_UNDER_32;
      case 'h': return T_HILL;
      default: return T_GRASS;
    }
  }
};

TEST_F(CMapTest, OffMapTilesFollowTheEdgeRules) {
  CMap dungeon;
  numbered(dungeon, 10, 10, DUNGEON);
  EXPECT_EQ(100, dungeon.get_tile(-1, 5)) << "no edge tiles: the tile at (0, 0)";
  EXPECT_EQ(100, dungeon.get_tile(INT_MIN, INT_MAX));
  dungeon.west_tile = 7;
  EXPECT_EQ(7, dungeon.get_tile(-1, 5));
  dungeon.north_tile = 8;
  dungeon.east_tile = 9;
  dungeon.south_tile = 11;
  const struct {
    int x, y, tile;
  } cases[] = {
      {-1, 5, 7},   {-1, -1, 7},  {-1, 10, 7},  {-1, 11, 11}, {-1, -2, 8},  {3, -1, 8},
      {10, -1, 9},  {10, 5, 9},   {10, 10, 9},  {10, 11, 11}, {5, 10, 11},  {4, 4, 144},
      {INT_MIN, 0, 7}, {INT_MAX, 0, 9}, {0, INT_MIN, 8}, {0, INT_MAX, 11},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tile, dungeon.get_tile(c.x, c.y)) << c.x << "," << c.y;

  CMap continent;
  numbered(continent, 10, 10, CONTINENT);
  EXPECT_EQ(159, continent.get_tile(-1, 5)) << "x wraps to 9";
  EXPECT_EQ(151, continent.get_tile(11, 5));
  EXPECT_EQ(100, continent.get_tile(-11, 0)) << "one width only: still off the map";

  CMap empty;
  EXPECT_EQ(0, empty.get_tile(0, 0));
  EXPECT_EQ(1, empty.set_tile(0, 0, 5));
  EXPECT_EQ(-1, empty.get_region(0, 0));
  EXPECT_FALSE(empty.notblocked(0, 0, true));
  empty.can_see_with_LOS(0, 0, 3, 3, 12, false);  // reads nothing outside a grid it has not got
  int x = -3;
  empty.wrap_x(x);
  EXPECT_EQ(-3, x) << "a level without width leaves x alone";
}

TEST_F(CMapTest, WrapInRangeAndBox) {
  CMap continent, dungeon;
  numbered(continent, 10, 10, CONTINENT);
  numbered(dungeon, 10, 10, DUNGEON);
  for (auto [in, out] : {std::pair{-1, 9}, {10, 0}, {25, 5}, {-15, -5}, {4, 4}}) {
    int x = in;
    continent.wrap_x(x);
    EXPECT_EQ(out, x) << in;
  }
  EXPECT_TRUE(continent.in_range(0, 5, 9, 5, 1));
  EXPECT_FALSE(dungeon.in_range(0, 5, 9, 5, 1));
  EXPECT_FALSE(continent.in_range(0, 5, 9, 7, 1)) << "y never wraps";
  EXPECT_FALSE(dungeon.in_range(INT_MIN, 0, INT_MAX, 0, 5));

  CMap big, world;
  numbered(big, 30, 30, DUNGEON);
  numbered(world, 30, 30, CONTINENT);
  const struct {
    const CMap* map;
    int x, y, r, x0, y0, x1, y1;
  } boxes[] = {
      {&big, 1, 1, 9, 0, 0, 10, 10},
      {&big, 28, 28, 9, 19, 19, 29, 29},
      {&world, 1, 1, 9, -8, 0, 10, 10},
      {&big, 5, 5, INT_MAX, 0, 0, 29, 29},
      {&world, INT_MAX, 5, 2, INT_MAX - 2, 3, INT_MAX, 7},
  };
  for (const auto& b : boxes) {
    int x0, y0, x1, y1;
    b.map->get_box(b.x, b.y, b.r, x0, y0, x1, y1);
    EXPECT_EQ((std::vector<int>{b.x0, b.y0, b.x1, b.y1}), (std::vector<int>{x0, y0, x1, y1}))
        << b.x << "," << b.y << " r" << b.r;
  }
}

TEST_F(CMapTest, SetSizeKeepsWhatFitsAndRefusesBadSizes) {
  CMap map;
  for (auto [w, h] : {std::pair{251, 10}, {10, 0}, {0, 10}, {-5, 5}, {5, 251}}) EXPECT_EQ(1, map.set_size(w, h, true));
  EXPECT_EQ(0, map.width);

  numbered(map, 10, 10, DUNGEON);
  ASSERT_EQ(0, map.set_tile_override(2, 3, 77));
  ASSERT_EQ(0, map.set_tile_override(9, 9, 78));
  ASSERT_EQ(0, map.set_size(20, 20, true));
  EXPECT_EQ(20, map.width);
  EXPECT_EQ(132, map.get_tile(2, 3));
  EXPECT_EQ(199, map.get_tile(9, 9));
  EXPECT_EQ(TILE_BLANK, map.get_tile(10, 3));
  EXPECT_EQ(TILE_BLANK, map.get_tile(19, 19));
  EXPECT_EQ(77, map.under_tiles[2][3]) << "overrides come back with keep";

  ASSERT_EQ(0, map.set_size(5, 5, true));
  EXPECT_EQ(144, map.get_tile(4, 4));
  EXPECT_EQ(2u, map.tile_overrides.size()) << "the list keeps overrides beyond the new size";
  ASSERT_EQ(0, map.set_size(5, 5, false));
  EXPECT_EQ(TILE_BLANK, map.get_tile(4, 4));
  EXPECT_EQ(0, map.under_tiles[2][3]);
}

TEST_F(CMapTest, RegionsAreClampedAndCompared) {
  CMap map;
  numbered(map, 50, 50, DUNGEON);
  ASSERT_EQ(0, map.set_region(-5, -5, 300, 300, 7));
  ASSERT_EQ(1u, map.regions.size());
  const MapRegion& r = map.regions[0];
  EXPECT_EQ((std::vector<int>{0, 0, 49, 49, 7}), (std::vector<int>{r.x0, r.y0, r.x1, r.y1, r.value}));
  EXPECT_EQ(1, map.set_region(60, 0, 70, 5, 3)) << "entirely east of the level";
  EXPECT_EQ(1, map.set_region(5, 5, 4, 9, 3)) << "inverted";
  EXPECT_EQ(1u, map.regions.size());

  ASSERT_EQ(0, map.set_region(10, 10, 12, 12, 2));
  EXPECT_EQ(2, map.get_region(11, 11));
  EXPECT_EQ(7, map.get_region(13, 11));
  EXPECT_EQ(-1, map.get_region(50, 0));
  EXPECT_TRUE(map.same_region(10, 10, 12, 12));
  EXPECT_FALSE(map.same_region(10, 10, 13, 13));
  EXPECT_FALSE(map.same_region(-1, 0, 0, 0)) << "first cell off the map";
  EXPECT_FALSE(map.same_region(0, 0, -1, 0)) << "second off the map: is the first outside every region?";
  CMap open;
  numbered(open, 5, 5, DUNGEON);
  EXPECT_TRUE(open.same_region(0, 0, -1, 0));
}

TEST_F(CMapTest, OverridesReplaceTheirCell) {
  CMap map;
  numbered(map, 5, 5, DUNGEON);
  EXPECT_EQ(1, map.set_tile_override(5, 0, 46));
  EXPECT_EQ(0, map.set_tile_override(1, 1, 46));
  EXPECT_EQ(0, map.set_tile_override(1, 1, 95));
  EXPECT_EQ(0, map.set_tile_override(2, 1, 46));
  ASSERT_EQ(2u, map.tile_overrides.size());
  EXPECT_EQ(95, map.tile_overrides[0].value);
  EXPECT_EQ(95, map.under_tiles[1][1]);
  EXPECT_EQ(2, map.calc_under_tiles()) << "the overrides win over the computed under-tiles";
  EXPECT_EQ(95, map.under_tiles[1][1]);
  EXPECT_EQ(46, map.under_tiles[2][1]);
}

TEST_F(CMapTest, TerrainTests) {
  CMap map;
  draw(map, {"abcdefghij"}, [](char c) {
    const int t[] = {TILE_MOUNTAIN, T_WALL, TILE_DEEP_WATER, T_SHALLOW, T_SHORE, T_BEACH, TILE_VOID, T_FLOOR,
                     TILE_FOREST, T_GLASS};
    return t[c - 'a'];
  });
  const struct {
    int x;
    bool open, open_mountain, wet, drown;
  } cases[] = {
      {0, false, true, false, false},  // mountain
      {1, false, false, false, false}, // wall
      {2, false, false, true, true},   // deep water
      {3, false, false, true, true},   // water
      {4, false, false, true, true},   // blocking shore
      {5, true, true, true, false},    // walkable shore: wet, no drowning
      {6, false, false, false, false}, // void
      {7, true, true, false, false},   // floor
      {8, true, true, false, false},   // forest
      {9, true, true, false, false},   // glass: opaque but walkable
      {10, false, false, false, false},// off the map
      {-1, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.open, map.notblocked(c.x, 0, false)) << c.x;
    EXPECT_EQ(c.open_mountain, map.notblocked(c.x, 0, true)) << c.x;
    EXPECT_EQ(c.wet, map.is_wet(c.x, 0)) << c.x;
    EXPECT_EQ(c.drown, map.will_drown(c.x, 0)) << c.x;
  }
  EXPECT_TRUE(map.is_mountain(0, 0));
  EXPECT_TRUE(map.is_deep_water(2, 0));
  EXPECT_TRUE(map.is_void(6, 0));
  EXPECT_TRUE(map.is_forest(8, 0));
  EXPECT_EQ(1, map.tile_is_opaque(T_GLASS));
  EXPECT_EQ(0, map.tile_is_opaque(TILE_FOREST));
  EXPECT_EQ(0, map.tile_is_opaque(-1));
  EXPECT_EQ(0, map.tile_is_opaque(2560));
}

TEST_F(CMapTest, BodyCodesOfSpecialTiles) {
  CMap map;
  ASSERT_EQ(0, map.set_size(10, 1, false));
  const int tiles[] = {156, 157, 158, 159, 160, 265, 266, 155, 161, 267};
  const int bodies[] = {1292, 1289, 1290, 1291, 1311, 1291, 1291, -7, -7, -7};
  for (int x = 0; x < 10; ++x) map.set_tile(x, 0, tiles[x]);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(bodies[x], map.get_body_code_for_tile(x, 0, -7)) << tiles[x];
}

TEST_F(CMapTest, UnderTilesWallSidesAndEdgeMarks) {
  CMap map;
  draw(map, {"#g#..", "#.#x.", "a#s4.", "##h3.", "..h.."}, terrain);
  ASSERT_EQ(0, map.set_region(0, 4, 1, 4, 5));
  EXPECT_EQ(0, map.calc_under_tiles());

  // Wall (0, 0): its east neighbour is the first floor-like one.
  EXPECT_EQ(47, map.under_tiles[0][0]);
  // Wall (2, 1): east is excluded, west is grass.
  EXPECT_EQ(T_GRASS, map.under_tiles[2][1]);
  // Wall (1, 2): east is shore (not floor-like), west animated, south wall, north grass.
  EXPECT_EQ(T_GRASS, map.under_tiles[1][2]);
  // Animated (0, 2): east, south and north are walls, west is off the map; of the
  // diagonals (1, 3) is a wall, (-1, 3) off the map and (1, 1) grass.
  EXPECT_EQ(T_GRASS, map.under_tiles[0][2]);
  EXPECT_EQ(46, map.under_tiles[3][2]);
  EXPECT_EQ(32, map.under_tiles[3][3]);

  // Wall sides, tested north, east, west, south; the last wall found wins.
  EXPECT_EQ(DIR_SOUTH, map.wall_sides[1][1]) << "walls east, west and south";
  EXPECT_EQ(DIR_WEST, map.wall_sides[1][0]) << "walls east and west";
  EXPECT_EQ(DIR_WEST, map.wall_sides[2][2]) << "walls north and west";
  EXPECT_EQ(DIR_NORTH, map.wall_sides[1][4]) << "a wall north only";
  EXPECT_EQ(0, map.wall_sides[4][4]);

  // Edge marks: (2, 2) shore has the hill (2, 3) south of it.
  EXPECT_EQ((EdgeMarks{0, 1, 0, 0}), map.edge_marks[2][2]);
  // (3, 4) floor: hill to the west, same region (none).
  EXPECT_EQ((EdgeMarks{0, 0, 0, 1}), map.edge_marks[3][4]);
  // (1, 4) lies in region 5, the hill east of it in none: no mark.
  EXPECT_EQ((EdgeMarks{0, 0, 0, 0}), map.edge_marks[1][4]);
  // The hill itself is elevated: never marked.
  EXPECT_EQ((EdgeMarks{0, 0, 0, 0}), map.edge_marks[2][3]);

  // A hill with low ground on every side; the cell east of it lies in another region.
  CMap hill;
  draw(hill, {"...", ".h.", "..."}, [](char c) { return c == 'h' ? T_HILL : T_GRASS; });
  ASSERT_EQ(0, hill.set_region(2, 1, 2, 1, 9));
  hill.calc_under_tiles();
  EXPECT_EQ((EdgeMarks{0, 1, 0, 0}), hill.edge_marks[1][0]) << "hill to the south";
  EXPECT_EQ((EdgeMarks{1, 0, 0, 0}), hill.edge_marks[1][2]) << "hill to the north";
  EXPECT_EQ((EdgeMarks{0, 0, 1, 0}), hill.edge_marks[0][1]) << "hill to the east";
  EXPECT_EQ((EdgeMarks{0, 0, 0, 0}), hill.edge_marks[2][1]) << "hill to the west, other region";
  EXPECT_EQ((EdgeMarks{0, 0, 0, 0}), hill.edge_marks[0][0]) << "diagonals do not count";

  // A column: only south or north can offer a floor.
  CMap strip;
  draw(strip, {"#", "#", "g", "#"}, [](char c) { return c == '#' ? T_WALL : 47; });
  strip.calc_under_tiles();
  EXPECT_EQ(0, strip.under_tiles[0][0]) << "no floor-like neighbour at all";
  EXPECT_EQ(47, strip.under_tiles[0][1]) << "south";
  EXPECT_EQ(47, strip.under_tiles[0][3]) << "north";
}

// A tile changed on a level: the layers of the cells around it computed again match a
// whole computation, for every cell and kind of tile, overrides and regions included.
TEST_F(CMapTest, ATileChangeRecomputesTheLayersAroundIt) {
  const std::vector<std::string> rows = {"#g#..h", "#.#x.h", "a#s4..", "##h..#", "..h.g#"};
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 5; ++y)
      for (const int tile : {T_WALL, T_GRASS, 47, T_HILL, T_LAVA_ANIM, T_SHORE, T_UNDER_46}) {
        CMap changed;
        draw(changed, rows, terrain);
        ASSERT_EQ(0, changed.set_region(0, 4, 1, 4, 5));
        ASSERT_EQ(0, changed.set_tile_override(4, 1, 95));
        changed.calc_under_tiles();
        changed.set_tile(x, y, tile);
        changed.calc_under_tiles_around(x, y);
        CMap whole = changed;
        whole.calc_under_tiles();
        for (int cx = 0; cx < 6; ++cx)
          for (int cy = 0; cy < 5; ++cy) {
            const std::string where = testing::PrintToString(std::vector<int>{x, y, tile, cx, cy});
            ASSERT_EQ(whole.under_tiles[cx][cy], changed.under_tiles[cx][cy]) << where;
            ASSERT_EQ(whole.wall_sides[cx][cy], changed.wall_sides[cx][cy]) << where;
            ASSERT_EQ(whole.edge_marks[cx][cy], changed.edge_marks[cx][cy]) << where;
          }
      }
}

}  // namespace
