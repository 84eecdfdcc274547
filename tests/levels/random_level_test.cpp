// Random levels: the generator's parameters, brushes and steps, the two layouts, the
// contents, the random level table and the building of a level from it.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "platform/random.h"
#include "smap_fixture.h"

namespace {

// Tiles of the generated test levels: floor, wall, room wall (a second blocking tile),
// room floor and arch.
constexpr int FLOOR = T_FLOOR, WALL = T_WALL, ROOM_WALL = 37, ROOM_FLOOR = T_GRASS, ARCH = 42;
// The five tiles above as the text mk_random takes, in its order: floor, wall, room wall, room
// floor, arch. The numbers must agree with the constants, because a generated map is built from
// this list and then checked against those.
const char* const TILES = "46,35,37,95,42";
constexpr int B_CHEST = 270, B_TREASURE = 273;

// Tests SMap in two ways: some call one brush or step on a map prepared by hand, the others let
// generate() run mk_random as a whole and read the finished map back through the helpers below.
// The room wall, room floor and arch tiles are globals and not members of the map, so a test that
// calls a step directly has to set the ones that step uses.
class RandomLevels : public SMapTest {
 protected:
  void SetUp() override {
    SMapTest::SetUp();
    // Tile 37 has to block like a real wall, or connected() would walk straight through the room
    // walls and say nothing about doors.
    tiledata.map_tiles[ROOM_WALL].blocking = TERRAIN_WALL;
    tiledata.map_tiles[ROOM_WALL].opaque = 1;
    // The room and furniture tests recognise furniture by this base code, so its definition has to
    // exist before a level is made.
    wl.defs[B_CHEST] = std::make_unique<item_def_struct>(B_CHEST, "chest", ITEM_FURNISHING);
  }

  // Seeds the random numbers first and then builds level 40, so a failure can be repeated from its
  // seed. The types used in these tests are 1 for a mine, 2 for caves and 3 for rooms. The result
  // is checked with EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
  static std::unique_ptr<SMap> generate(uint32_t seed, int type, int up = 4, int down = 6, int code = M_RAT,
                                        int item_code = 3, const std::string& tiles = TILES,
                                        const std::string& litter = "") {
    platform::seed_random(seed);
    auto map = std::make_unique<SMap>();
    EXPECT_EQ(0, map->mk_random(40, code, up, down, type, tiles, litter, item_code));
    return map;
  }

  // Scans column by column, so the result is ordered by x and then by y. It is empty when the tile
  // is nowhere on the map; callers that index it assert its size first.
  static std::vector<std::pair<int, int>> cells_of(const SMap& map, int tile) {
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < map.width; ++x)
      for (int y = 0; y < map.height; ++y)
        if (map.get_tile(x, y) == tile) out.emplace_back(x, y);
    return out;
  }
  // Follows each cell's pile from the top record down, so an item buried under others counts as
  // well. It counts records and not quantities: a record of five pieces adds one.
  static int count_items(const SMap& map, int base) {
    int n = 0;
    for (int x = 0; x < map.width; ++x)
      for (int y = 0; y < map.height; ++y)
        for (const MapItem* p = map.get_item_ptr(x, y); p; p = p->next)
          if (get_base_code(p->code) == base) ++n;
    return n;
  }
  // Whether a walker can go from one cell to the other over cells a mover may enter.
  static bool connected(const SMap& map, std::pair<int, int> from, std::pair<int, int> to) {
    // A breadth-first search. The start counts as seen from the beginning and is not itself tested
    // for blocking.
    std::set<std::pair<int, int>> seen{from};
    std::deque<std::pair<int, int>> todo{from};
    while (!todo.empty()) {
      auto [x, y] = todo.front();
      todo.pop_front();
      if (std::make_pair(x, y) == to) return true;
      // Steps go along the two axes, so cells that touch just at a corner are not connected.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const std::pair<int, int> next{x + dx, y + dy};
        // The block test comes first, so a blocked cell is not queued and cannot be reached as a
        // target. insert() reports true just for a new cell; that keeps a cell from being queued
        // twice and lets the search end where paths form loops.
        if (map.CMap::notblocked(next.first, next.second, false) && seen.insert(next).second) todo.push_back(next);
      }
    }
    return false;
  }
};

// mk_random overwrites the first three of these globals, so they are read here before anything is
// generated.
TEST_F(RandomLevels, TheProgramStartsWithItsOwnRoomTiles) {
  EXPECT_EQ(101, room_wall_tile);
  EXPECT_EQ(213, room_floor_tile);
  EXPECT_EQ(181, arch_tile);
  EXPECT_EQ(110, door_tile);
}

// A list given to mk_random wins over the setting even when it is short: with "60" and "50,51,52"
// the floor is 60 and the wall is the built-in 150, not the setting's 51. The setting is used when
// the argument is empty, and there too the missing entries take built-in values, here 95 and 181.
TEST_F(RandomLevels, TilePairsGiveTheTilesAndTheRestTakeDefaults) {
  const struct {
    const char* pairs;
    const char* configured;  // randtilepairs
    int floor, wall, room_wall, room_floor, arch;
  } cases[] = {
      {"40,41", "", 40, 41, 113, 95, 181},
      {"1,2,3,4,5", "", 1, 2, 3, 4, 5},
      {"", "50,51,52", 50, 51, 52, 95, 181},
      {"60", "50,51,52", 60, 150, 113, 95, 181},
      // Nothing at all: the level's floor and wall only; the room tiles stay as they were.
      {"", "", 32, 150, 7, 8, 9},
  };
  for (const auto& c : cases) {
    // These values occur in no list and no default, so the last row can tell untouched globals
    // from ones set to their defaults. They are set again in each round because the tiles of one
    // row would otherwise be carried into the next.
    room_wall_tile = 7;
    room_floor_tile = 8;
    arch_tile = 9;
    server_config.set("randtilepairs", c.configured);
    SMap map;
    map.mk_random(12, 0, -1, -1, 2, c.pairs, "", 0);
    EXPECT_EQ(c.floor, map.floor_tile) << c.pairs;
    EXPECT_EQ(c.wall, map.wall_tile) << c.pairs;
    EXPECT_EQ(c.room_wall, room_wall_tile) << c.pairs;
    EXPECT_EQ(c.room_floor, room_floor_tile) << c.pairs;
    EXPECT_EQ(c.arch, arch_tile) << c.pairs;
  }
}

TEST_F(RandomLevels, ParametersLitterAndBadTiles) {
  SMap map;
  // In the litter, the empty part between the two commas adds nothing and the x is dropped with a
  // log line, which leaves 52 and 53. One bad litter entry does not end its list, while a bad tile
  // code ends the tile list.
  map.mk_random(12, 0x205, 3, 5, 2, "46,35,7000,95", "52,,53,x", 4);
  EXPECT_EQ(12, map.level);
  EXPECT_EQ(3, map.level_up);
  EXPECT_EQ(5, map.level_down);
  EXPECT_EQ(2, map.random_type);
  EXPECT_EQ(0x205, map.random_code);
  EXPECT_EQ(4, map.random_item_code);
  EXPECT_TRUE(map.is_random);
  EXPECT_EQ((std::vector<int>{52, 53}), map.litter_tiles);
  // A tile code beyond the map tiles ends the list: the room tiles from there are defaults.
  EXPECT_EQ(46, map.floor_tile);
  EXPECT_EQ(35, map.wall_tile);
  EXPECT_EQ(113, room_wall_tile);
  EXPECT_EQ(95, room_floor_tile);
  const std::string log = log_text();
  // The log quotes the list as it was given, with the bad entry in it.
  EXPECT_NE(std::string::npos, log.find("random level 12: tile pairs [46,35,7000,95]")) << log;
  EXPECT_NE(std::string::npos, log.find("random level 12: litter [x] skipped")) << log;
}

TEST_F(RandomLevels, BrushesPaintOnlyWhatTheyMay) {
  // The map is 10 by 6, so the inside that the brushes clamp to is x 1 to 8 and y 1 to 4.
  auto map = drawn({"##########", "##########", "##########", "##########", "##########", "##########"});
  map->wall_tile = WALL;
  map->floor_tile = FLOOR;
  // The wall brush takes this global for a wall as well as the map's own wall_tile, so it has to
  // be set before painting.
  room_wall_tile = ROOM_WALL;
  map->put_tile(-4, 99, FLOOR);  // clamped to (1, 4)
  EXPECT_EQ(FLOOR, map->get_tile(1, 4));
  map->set_tile(3, 3, 62);
  map->put_tile(3, 3, FLOOR);
  EXPECT_EQ(62, map->get_tile(3, 3)) << "the floor paints only over wall and floor";
  map->put_tile(3, 3, 60);
  EXPECT_EQ(60, map->get_tile(3, 3)) << "any other tile paints over anything";
  map->put_tile(1, 4, 0);
  EXPECT_EQ(0, map->get_tile(1, 4));
  map->put_tile_on_wall(1, 4, ARCH);
  EXPECT_EQ(0, map->get_tile(1, 4)) << "the wall brush leaves what is not a wall";
  map->put_tile_on_wall(9, 0, ARCH);  // clamped to (8, 1)
  EXPECT_EQ(ARCH, map->get_tile(8, 1));
  // A room wall can be replaced by the wall brush just like plain wall, which is what lets a door
  // be set into a room.
  map->set_tile(5, 2, ROOM_WALL);
  map->put_tile_on_wall(5, 2, 110);
  EXPECT_EQ(110, map->get_tile(5, 2));
  int x = -3, y = 77;
  // Both values are changed in place, one from below and one from above: -3 becomes 1, and 77
  // becomes 6 - 2 = 4.
  map->clamp_inside(x, y);
  EXPECT_EQ(1, x);
  EXPECT_EQ(4, y);
  // in_map accepts the border too, x 0 to 9 and y 0 to 5, while the clamp stays one cell away from
  // the edge.
  EXPECT_TRUE(map->in_map(9, 5));
  EXPECT_FALSE(map->in_map(10, 5));
  EXPECT_FALSE(map->in_map(0, -1));
}

TEST_F(RandomLevels, CarvingMarksTheFifthCellOfEveryHundred) {
  auto map = std::make_unique<SMap>();
  map->set_size(150, 150, false);
  map->wall_tile = WALL;
  map->floor_tile = FLOOR;
  map->fill_with_wall(0);
  std::vector<std::pair<int, int>> carved;
  for (int i = 0; i < 210; ++i) {
    // The cells lie three apart in rows of 45, so x reaches 5 + 3 * 44 = 137 and y reaches 5 + 3 *
    // 4 = 17: inside the map, with no cell carved twice. A second carve on a cell would hide which
    // step left its tile there.
    const int x = 5 + 3 * (i % 45), y = 5 + 3 * (i / 45);
    map->carve(x, y);
    carved.emplace_back(x, y);
  }
  EXPECT_EQ(210, map->carve_count);
  for (int i = 0; i < 210; ++i) {
    // Steps 5, 105 and 205 leave tile 0 in place of the floor. The index is one less than the
    // step.
    const bool marked = i == 4 || i == 104 || i == 204;
    EXPECT_EQ(marked ? 0 : FLOOR, map->get_tile(carved[i].first, carved[i].second)) << "step " << i + 1;
  }
}

TEST_F(RandomLevels, TrimmingKeepsTheDugCellsAndOneWallAround) {
  auto map = std::make_unique<SMap>();
  map->set_size(20, 20, false);
  map->wall_tile = WALL;
  map->fill_with_wall(0);
  map->set_tile(5, 9, FLOOR);
  map->set_tile(7, 10, 62);
  map->startx = 7;
  map->starty = 10;
  map->endx = 5;
  map->endy = 9;
  // The offsets are results: how far the upper left corner has moved, which is what has to be
  // subtracted from an old coordinate. Starting them at -1 shows that trim_map writes them.
  int ox = -1, oy = -1;
  // The dug cells span x 5 to 7 and y 9 to 10, and the wall around them widens that to x 4 to 8
  // and y 8 to 11. The start moves along from (7, 10) to (3, 2) and the end from (5, 9) to (1, 1);
  // unshifted, both would lie outside the smaller map.
  map->trim_map(ox, oy);
  EXPECT_EQ(4, ox);
  EXPECT_EQ(8, oy);
  ASSERT_EQ(5, map->width);  // x 4..8
  ASSERT_EQ(4, map->height);  // y 8..11
  EXPECT_EQ(FLOOR, map->get_tile(1, 1));
  EXPECT_EQ(62, map->get_tile(3, 2));
  EXPECT_EQ(3, map->startx);
  EXPECT_EQ(2, map->starty);
  EXPECT_EQ(1, map->endx);
  EXPECT_EQ(1, map->endy);
  // Of the 5 * 4 = 20 cells left, two are dug.
  EXPECT_EQ(18u, cells_of(*map, WALL).size());

  // Dug cells on the level's edge keep the edge: no border beyond the level.
  map->set_size(6, 6, false);
  map->fill_with_wall(0);
  map->set_tile(0, 5, FLOOR);
  // A full border around (0, 5) would reach x -1 and y 6. Both are cut off at the edge, which
  // leaves x 0 to 1 and y 4 to 5, and the dug cell lands at (0, 1).
  map->trim_map(ox, oy);
  EXPECT_EQ(0, ox);
  EXPECT_EQ(4, oy);
  EXPECT_EQ(2, map->width);
  EXPECT_EQ(2, map->height);
  EXPECT_EQ(FLOOR, map->get_tile(0, 1));
}

TEST_F(RandomLevels, ACorridorOpensADoorIntoItsOwnRoomAndStopsAtTheNext) {
  auto map = std::make_unique<SMap>();
  map->set_size(40, 30, false);
  map->wall_tile = WALL;
  map->floor_tile = FLOOR;
  room_wall_tile = ROOM_WALL;
  room_floor_tile = ROOM_FLOOR;
  map->fill_with_wall(0);
  // Two rooms of half size 3 side by side: walls x 7..13 and 22..28, y 7..13.
  for (int cx : {10, 25})
    for (int x = cx - 3; x <= cx + 3; ++x)
      for (int y = 7; y <= 13; ++y)
        map->set_tile(x, y, x == cx - 3 || x == cx + 3 || y == 7 || y == 13 ? ROOM_WALL : ROOM_FLOOR);
  // The digger starts in the first room's centre and goes right. The room wall at x = 13 becomes a
  // door, the rock from 14 to 21 becomes floor, and at x = 22 the target is 25 - 22 = 3 cells
  // away, so the second room stays shut. One corridor therefore does not join two rooms by itself.
  map->dig_corridor(10, 10, 25, 10);
  EXPECT_EQ(110, map->get_tile(13, 10)) << "the door out of the first room";
  for (int x = 14; x <= 21; ++x) EXPECT_EQ(FLOOR, map->get_tile(x, 10)) << x;
  EXPECT_EQ(ROOM_WALL, map->get_tile(22, 10)) << "a door lies within five of the target: the corridor ends";
  EXPECT_EQ(ROOM_FLOOR, map->get_tile(11, 10)) << "the floor brush leaves the room's floor";
  // The way back opens the second room.
  map->dig_corridor(25, 10, 10, 10);
  EXPECT_EQ(110, map->get_tile(22, 10));
  // The walk needs both doors and an unbroken floor between them, and it shows that a mover may
  // enter a door tile.
  EXPECT_TRUE(connected(*map, {10, 10}, {25, 10}));
}

TEST_F(RandomLevels, StairsOfBothKindsAndTheirFeatures) {
  auto map = std::make_unique<SMap>();
  map->set_size(30, 30, false);
  map->wall_tile = WALL;
  map->floor_tile = FLOOR;
  map->fill_with_wall(0);
  // The open ground leaves the stairs cells to choose from, while (1, 10), the clamped cell asked
  // for below, is still wall.
  for (int x = 2; x < 28; ++x)
    for (int y = 2; y < 28; ++y) map->set_tile(x, y, FLOOR);
  map->level_up = 4;
  map->level_down = -1;
  map->random_type = 1;
  // The bread lies on a cell that becomes stairs further down. It shows that the feature made
  // there does not take over an item from the ground: the feature's own item stays 0.
  map->pile_item(10, 10, 1, Item(I_BREAD), false, -1, "");
  map->place_up_stairs(-5, 10, 3);  // clamped to (1, 10)
  map->place_down_stairs(20, 20, 3);
  // The start is the clamped cell that was asked for, not the cell that got the stairs. The stairs
  // themselves may be up to 3 cells away on either axis.
  EXPECT_EQ(1, map->startx);
  EXPECT_EQ(10, map->starty);
  // The end is recorded although level_down is -1 and no stairs are built.
  EXPECT_EQ(20, map->endx);
  EXPECT_EQ(20, map->endy);
  const auto up = cells_of(*map, TILE_STAIRS_UP);
  ASSERT_EQ(1u, up.size());
  EXPECT_LE(std::abs(up[0].first - 1), 3);
  EXPECT_LE(std::abs(up[0].second - 10), 3);
  EXPECT_NE(std::make_pair(1, 10), up[0]) << "the stairs avoid the cell they were asked for when they can";
  // A mine clears the cells around its stairs.
  for (int x = up[0].first - 1; x <= up[0].first + 1; ++x)
    for (int y = up[0].second - 1; y <= up[0].second + 1; ++y)
      if (std::make_pair(x, y) != up[0]) {
        EXPECT_EQ(FLOOR, map->get_tile(x, y)) << x << "," << y;
      }
  EXPECT_TRUE(cells_of(*map, TILE_STAIRS_DOWN).empty()) << "no stairs lead to a negative level";
  // mark_stairs goes by the tiles on the map, so stairs set by hand get their feature too. The
  // value is level_down as it stands at the call, which is why it is changed to 6 first.
  map->set_tile(10, 10, TILE_STAIRS_DOWN);
  map->level_down = 6;
  map->mark_stairs();
  EXPECT_EQ(LV_CHANGE, map->get_feat_typ(up[0].first, up[0].second));
  EXPECT_EQ(4, map->get_feat_val(up[0].first, up[0].second));
  EXPECT_EQ(6, map->get_feat_val(10, 10));
  EXPECT_EQ(Item(0), map->get_feat_itm(10, 10));
}

TEST_F(RandomLevels, CavesAreTrimmedToTheirWalk) {
  for (uint32_t seed : {1u, 2u, 3u, 99u}) {
    auto map = generate(seed, 2, 4, 6, M_RAT, 3, TILES, "52");
    ASSERT_LE(map->width, 150);
    ASSERT_LE(map->height, 150);
    // The outer ring is wall and every row and column inside it has been dug.
    bool open_row_top = false, open_row_bottom = false, open_col_left = false, open_col_right = false;
    for (int x = 0; x < map->width; ++x) {
      EXPECT_EQ(WALL, map->get_tile(x, 0)) << seed;
      EXPECT_EQ(WALL, map->get_tile(x, map->height - 1)) << seed;
      // The flags are gathered over the whole side, because one open cell in a row or column is
      // enough to show that trimming could not cut closer.
      open_row_top |= map->get_tile(x, 1) != WALL;
      open_row_bottom |= map->get_tile(x, map->height - 2) != WALL;
    }
    for (int y = 0; y < map->height; ++y) {
      EXPECT_EQ(WALL, map->get_tile(0, y)) << seed;
      EXPECT_EQ(WALL, map->get_tile(map->width - 1, y)) << seed;
      open_col_left |= map->get_tile(1, y) != WALL;
      open_col_right |= map->get_tile(map->width - 2, y) != WALL;
    }
    EXPECT_TRUE(open_row_top && open_row_bottom && open_col_left && open_col_right) << seed;
    EXPECT_TRUE(cells_of(*map, TILE_CONTENT_MARKER).empty()) << "every marker was filled";
    const auto up = cells_of(*map, TILE_STAIRS_UP), down = cells_of(*map, TILE_STAIRS_DOWN);
    ASSERT_EQ(1u, up.size()) << seed;
    ASSERT_EQ(1u, down.size()) << seed;
    EXPECT_EQ(4, map->get_feat_val(up[0].first, up[0].second));
    EXPECT_EQ(6, map->get_feat_val(down[0].first, down[0].second));
    // The start and end have been moved along with the trimmed map, so they can be compared with
    // positions on it. In caves the stairs may lie as far as 15 cells from them.
    EXPECT_LE(std::abs(up[0].first - map->startx), 15);
    EXPECT_LE(std::abs(down[0].second - map->endy), 15);
    // Stairs close to the walk could still be shut in by rock, so nearness alone is not enough and
    // the path is searched.
    EXPECT_TRUE(connected(*map, up[0], down[0])) << seed;
    // The first marked cell always holds a treasure chest.
    EXPECT_GE(count_items(*map, B_TREASURE), 1) << seed;
    // The monster spawners of the marked cells and the one item spawner of the level.
    int item_spawners = 0;
    for (const Spawner& s : map->spawners.list) {
      EXPECT_EQ(40, s.sp_map_level);
      // The item spawner belongs to the level and not to a marked cell: it is recorded at (0, 0),
      // which is wall in a trimmed cave. Its code is the item code given to generate().
      if (s.sp_type == SPAWN_ITEM) {
        ++item_spawners;
        EXPECT_EQ(3, s.sp_code);
        EXPECT_EQ(300, s.sp_rate);
        EXPECT_EQ(0, s.x);
        EXPECT_EQ(0, s.y);
        EXPECT_TRUE(s.sp_max >= 3 && s.sp_max <= 6) << s.sp_max;
      } else {
        EXPECT_EQ(SPAWN_MONSTER, s.sp_type) << "the code is a monster's, not a family's";
        EXPECT_EQ(M_RAT, s.sp_code);
        EXPECT_EQ(180, s.sp_rate);
        EXPECT_TRUE(s.sp_max >= 2 && s.sp_max <= 4 && s.sp_area >= 2 && s.sp_area <= 4);
        // The marker under a spawner has been turned back into floor.
        EXPECT_EQ(FLOOR, map->get_tile(s.x, s.y));
      }
    }
    EXPECT_EQ(1, item_spawners);
  }
}

TEST_F(RandomLevels, WithoutTheTreasureItemMarkedCellsGetFurniture) {
  // The definition goes away after SetUp and before the level is made. The generator then has to
  // fall back on furniture, and the chest registered in SetUp is there for it to find.
  wl.defs[B_TREASURE].reset();
  auto map = generate(5, 2, 4, 6, 0, 0);
  EXPECT_EQ(0, count_items(*map, B_TREASURE));
  EXPECT_GE(count_items(*map, B_CHEST), 1);
  EXPECT_TRUE(map->spawners.list.empty()) << "no monster code, no item code: no spawners";
}

TEST_F(RandomLevels, AMineHasStairsInTheOpenAndNoUpStairsWhenNoneAreAsked) {
  auto map = generate(8, 1, -1, 6);
  EXPECT_TRUE(cells_of(*map, TILE_STAIRS_UP).empty());
  // The start of the walk is still marked.
  EXPECT_TRUE(map->on_map(map->startx, map->starty));
  EXPECT_NE(WALL, map->get_tile(map->startx, map->starty));
  const auto down = cells_of(*map, TILE_STAIRS_DOWN);
  ASSERT_EQ(1u, down.size());
  // The cells around the stairs and the stairs' own cell are tested alike, since a stairs tile is
  // no wall either.
  for (int x = down[0].first - 1; x <= down[0].first + 1; ++x)
    for (int y = down[0].second - 1; y <= down[0].second + 1; ++y)
      EXPECT_NE(WALL, map->get_tile(x, y)) << x << "," << y;
}

TEST_F(RandomLevels, RoomsHoldChestsSpawnersAndTheStairsNearThem) {
  // Rooms are placed at random, so a single seed would show a single layout.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    auto map = generate(seed, 3);
    const auto up = cells_of(*map, TILE_STAIRS_UP), down = cells_of(*map, TILE_STAIRS_DOWN);
    ASSERT_EQ(1u, up.size()) << seed;
    ASSERT_EQ(1u, down.size()) << seed;
    // Each room's centre holds a furnished chest and a spawner of the level's monster.
    std::vector<std::pair<int, int>> centres;
    for (int x = 0; x < map->width; ++x)
      for (int y = 0; y < map->height; ++y)
        if (get_base_code(map->get_item_code(x, y)) == B_CHEST) {
          // The test learns where the rooms are from their chests, and the spawner must then be
          // found on exactly the same cell.
          centres.emplace_back(x, y);
          EXPECT_TRUE(map->is_furniture(x, y));
          EXPECT_EQ(ROOM_FLOOR, map->get_tile(x, y));
          const Spawner* s = map->spawners.get_spawner(x, y);
          ASSERT_NE(nullptr, s) << seed;
          EXPECT_TRUE(s->sp_area >= 3 && s->sp_area <= 4) << "the room's own half size";
        }
    ASSERT_FALSE(centres.empty()) << "the first room always fits: seed " << seed;
    // The stairs lie within the last room's half size (at most 4) of a room's centre.
    for (const auto& stairs : {up[0], down[0]}) {
      // Nothing here tells which room was dug first or last, so the stairs are measured against
      // all centres and one match is enough. Both axes must be within 4 for the same centre.
      bool near = false;
      for (const auto& c : centres)
        near |= std::abs(c.first - stairs.first) <= 4 && std::abs(c.second - stairs.second) <= 4;
      EXPECT_TRUE(near) << seed;
    }
  }
}

TEST_F(RandomLevels, AFamilyCodeMakesFamilySpawners) {
  // The code 2 stands for a family where M_RAT stood for a monster. The item code 0 leaves out the
  // level's item spawner, so one type can be expected of the whole list.
  auto map = generate(3, 3, 4, 6, 2, 0);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(map->spawners.list.empty());
  for (const Spawner& s : map->spawners.list) EXPECT_EQ(SPAWN_FAMILY, s.sp_type);
}

TEST_F(RandomLevels, TheSameSeedMakesTheSameLevel) {
  // This holds as long as the generator draws on the seeded random numbers alone. A value taken
  // from the clock or left over from the level before would make a and b differ. The third level,
  // from seed 78, guards against a generator that ignores its seed.
  for (int type : {1, 3}) {
    auto a = generate(77, type, 4, 6, M_RAT, 3, TILES, "52");
    auto b = generate(77, type, 4, 6, M_RAT, 3, TILES, "52");
    auto c = generate(78, type, 4, 6, M_RAT, 3, TILES, "52");
    EXPECT_EQ(a->level_file_bytes(), b->level_file_bytes());
    EXPECT_EQ(a->features_text(), b->features_text());
    EXPECT_EQ(a->items_text(), b->items_text());
    EXPECT_NE(a->level_file_bytes(), c->level_file_bytes());
  }
}

// The fields come in a fixed order, lvl first and n last, with one or more spaces between them; p
// before lvl is refused. Words after the name are allowed. The tile list takes at most five
// entries, which must be map tiles, and the code may be decimal or hexadecimal: 0x20a is 522.
TEST_F(RandomLevels, TableLines) {
  const struct {
    const char* line;
    bool good;
  } cases[] = {
      {"lvl=10 p=2 x=11 t=2 m=3 ts=95,150,35,46,42 l=52 c=2 q=3 n=Caves", true},
      {"lvl=10  p=2 x=-1 t=3 m=3 ts=95 l=52,53 c=0x20a q=0 n=Halls trailing words", true},
      {"lvl=10 p=2 x=11 t=2 m=3 ts=95,150 l=52 c=2 q=3", false},    // no name
      {"lvl=10 p=2 x=11 t=2 m=3 ts=95,150 l=52 c=2 q=3 n=", false},  // an empty name
      {"lvl=300 p=2 x=11 t=2 m=3 ts=95 l=52 c=2 q=3 n=A", false},
      {"lvl=-1 p=2 x=11 t=2 m=3 ts=95 l=52 c=2 q=3 n=A", false},
      {"lvl=10 p=2 x=11 t=2 m=3 ts=1,2,3,4,5,6 l=52 c=2 q=3 n=A", false},
      {"lvl=10 p=2 x=11 t=2 m=3 ts=95,600 l=52 c=2 q=3 n=A", false},  // 600 is no map tile
      {"lvl=10 p=2 x=11 t=2 m=3 ts=95 l=52,a c=2 q=3 n=A", false},
      {"lvl=10 p=2 x=11 t=2 m=3 ts=95 l=52 c=zz q=3 n=A", false},
      {"lvl=10 p=2 x=11 t=2 m=3 ts=95 l=52 c=2 q=3 n=", false},
      {"p=2 lvl=10 x=11 t=2 m=3 ts=95 l=52 c=2 q=3 n=A", false},
  };
  for (const auto& c : cases) {
    RandomLevelLine r;
    std::string why;
    EXPECT_EQ(c.good, read_random_level_line(c.line, r, why)) << c.line;
    // The reason is filled exactly when the line is refused. A fresh text for each case keeps an
    // earlier reason from being counted.
    EXPECT_EQ(c.good, why.empty()) << c.line;
  }
  RandomLevelLine r;
  std::string why;
  // Negative numbers are accepted for x and q, while lvl=-1 is refused above. The litter stays
  // text here, as do the tile pairs; they are not yet turned into numbers.
  ASSERT_TRUE(read_random_level_line("lvl=10  p=2 x=-1 t=3 m=7 ts=95 l=52,53 c=0x20a q=-2 n=Halls", r, why));
  EXPECT_EQ(10, r.level);
  EXPECT_EQ(2, r.up);
  EXPECT_EQ(-1, r.down);
  EXPECT_EQ(3, r.type);
  EXPECT_EQ(7, r.music);
  EXPECT_EQ("95", r.tile_pairs);
  EXPECT_EQ("52,53", r.litter);
  EXPECT_EQ(0x20a, r.code);
  EXPECT_EQ(-2, r.item_code);
  EXPECT_EQ("Halls", r.name);
  // Texts are read with bounds.
  const std::string long_name = "lvl=10 p=2 x=11 t=2 m=3 ts=95 l=52 c=2 q=3 n=" + std::string(201, 'a');
  // The name has 201 characters here, one too many. Without its last letter it has 200 and is
  // read.
  EXPECT_FALSE(read_random_level_line(long_name, r, why));
  EXPECT_TRUE(read_random_level_line(long_name.substr(0, long_name.size() - 1), r, why));
}

// Adds the table file. load_random_level reads it anew at a call, so a test may write or remove it
// between loads.
class RandomTable : public RandomLevels {
 protected:
  void write_table(const std::string& text) {
    // The path is relative to the working directory. A directory that is already there is no
    // error.
    std::filesystem::create_directories("sdat");
    spit("sdat/random.txt", text);
  }
};

TEST_F(RandomTable, ALevelIsBuiltFromItsLineAndSaved) {
  write_table(
      "# comment lines and empty ones are no lines of the table\n"
      "\n"
      "lvl=40 p=4 x=41 t=1 m=9 ts=46,35,37,95,42 l=52 c=205 q=2 n=Old_Mine\r\n"
      "this line is broken\n"
      "lvl=41 p=40 x=-1 t=3 m=2 ts=46,35,37,95,42 l=52 c=0 q=0 n=Halls\n"
      "lvl=42 p=40 x=-1 t=3 m=2 ts=46,35 l=52 c=0 q=0\n");
  loaded_level_count = 0;
  ASSERT_EQ(0, load_random_level(40));
  SMap* map = get_loaded_map(40);
  ASSERT_NE(nullptr, map);
  // The table line ends in a carriage return and a line feed, and neither becomes part of the
  // name.
  EXPECT_EQ("Old_Mine", map->name);
  EXPECT_EQ(9, map->music);
  EXPECT_TRUE(map->is_random);
  EXPECT_EQ(SIGN, map->get_feat_typ(0, 0));
  EXPECT_EQ("mine", map->get_feat_text(0, 0));
  EXPECT_EQ(0, loaded_level_count) << "the table's loader counts nothing; the level table does";
  int x = 0, y = 0;
  // The result is 0 when a feature of this type and value is found, and its cell is put into x and
  // y. The values 4 and 41 are the line's p and x, so the checks tie each stairs tile to the level
  // it leads to.
  EXPECT_EQ(0, map->get_xy_for_feature(LV_CHANGE, 4, x, y));
  EXPECT_EQ(TILE_STAIRS_UP, map->get_tile(x, y));
  EXPECT_EQ(0, map->get_xy_for_feature(LV_CHANGE, 41, x, y));
  EXPECT_EQ(TILE_STAIRS_DOWN, map->get_tile(x, y));
  for (const char* file : {"smaps/rlvl040.map", "smaps/rlvl040.fea", "smaps/rlvl040.itm"})
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  // The separate file names keep a random level apart from an ordinary level of the same number.
  EXPECT_FALSE(std::filesystem::exists("smaps/lvl040.map"));
  // The saved level reads back as it was made.
  SMap back;
  ASSERT_EQ(0, back.load(40, true));
  EXPECT_EQ(map->level_file_bytes(), back.level_file_bytes());

  // A second build replaces the level in the slot.
  ASSERT_EQ(0, load_random_level(41));
  EXPECT_EQ("Halls", get_loaded_map(41)->name);
  EXPECT_EQ(FEATURE_NONE, get_loaded_map(41)->get_feat_typ(0, 0)) << "only a mine has the sign";
  // This is checked after level 41 because its line comes behind the broken one; a search for
  // level 40 can end before reaching it.
  EXPECT_NE(std::string::npos, log_text().find("random level table line 4 skipped")) << log_text();
  EXPECT_EQ(std::string::npos, log_text().find("line 1 skipped")) << "comments are silent";
  EXPECT_EQ(std::string::npos, log_text().find("line 2 skipped")) << "empty lines are silent";

  // A line without its name does not count; nor do numbers beyond the table.
  EXPECT_EQ(1, load_random_level(42));
  // A failed load leaves the slot empty.
  EXPECT_EQ(nullptr, get_loaded_map(42));
  EXPECT_EQ(1, load_random_level(7));
  EXPECT_EQ(1, load_random_level(-1));
  EXPECT_EQ(1, load_random_level(num_levels));
  std::filesystem::remove("sdat/random.txt");
  // Level 40 was built from the table before, so this failure shows that a missing table is
  // noticed and no earlier reading is used.
  EXPECT_EQ(1, load_random_level(40));
}

TEST_F(RandomTable, LongLinesAreSkipped) {
  // Both lines are for level 40, and the name tells which one was used. The first has 49
  // characters followed by 990 spaces, 1039 together, which is over the limit even though its
  // fields are good.
  write_table("lvl=40 p=4 x=41 t=1 m=9 ts=46 l=52 c=205 q=2 n=A " + std::string(990, ' ') + "\n" +
              "lvl=40 p=4 x=41 t=1 m=9 ts=46 l=52 c=205 q=2 n=B\n");
  ASSERT_EQ(0, load_random_level(40));
  EXPECT_EQ("B", get_loaded_map(40)->name);
  EXPECT_NE(std::string::npos, log_text().find("line 1 skipped: it is longer than 999 characters"));
}

}  // namespace
