#pragma once
// A known tile table and a throw-away working folder for the level tests. The tile table,
// the program kind, the server folder suffix and the log file name are the program's
// globals: each test gets its own values and the old ones come back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/data/tiles.h"
#include "common/log.h"
#include "common/program.h"
#include "common/utils.h"
#include "tests/common/temp_dir.h"
#include "world/levels/cmap.h"

// Tile codes of the test table, beside the ones the level knows by number.
constexpr int T_WALL = 35;       // blocking 1, opaque
constexpr int T_FLOOR = 46;      // plain floor
constexpr int T_GRASS = 95;      // plain floor
constexpr int T_HILL = 60;       // elevation 1
constexpr int T_LAVA_ANIM = 70;  // animated floor
constexpr int T_EXCLUDED = 80;   // floor that is never drawn under another tile
constexpr int T_UNDER_46 = 81;   // always drawn over tile 46
constexpr int T_UNDER_32 = 82;   // always drawn over tile 32
constexpr int T_SHALLOW = 12;    // blocking 2
constexpr int T_SHORE = 250;     // blocking 3
constexpr int T_BEACH = 251;     // blocking -1
constexpr int T_GLASS = 36;      // opaque but walkable
constexpr int T_UNDEFINED = 600; // no graphic: not a map tile

class TileTable {
 public:
  TileTable() : saved_(std::make_unique<Tiles>(tiledata)) {
    auto fresh = std::make_unique<Tiles>();
    for (int n = 0; n < NUM_MAP_TILES; ++n) fresh->map_tiles[n].gfx_tile = n;
    fresh->map_tiles[T_UNDEFINED].gfx_tile = -1;
    auto set = [&](int n, int blocking, int opaque) {
      fresh->map_tiles[n].blocking = blocking;
      fresh->map_tiles[n].opaque = opaque;
    };
    set(T_WALL, TERRAIN_WALL, 1);
    set(T_GLASS, TERRAIN_OPEN, 1);
    set(TILE_MOUNTAIN, TERRAIN_WALL, 0);
    set(TILE_DEEP_WATER, TERRAIN_WATER, 0);
    set(T_SHALLOW, TERRAIN_WATER, 0);
    set(T_SHORE, TERRAIN_BLOCKING_SHORE, 0);
    set(T_BEACH, TERRAIN_WALKABLE_SHORE, 0);
    set(TILE_VOID, TERRAIN_VOID, 0);
    fresh->map_tiles[T_HILL].elevation = 1;
    fresh->anim_table[T_LAVA_ANIM].frames = {T_LAVA_ANIM, T_LAVA_ANIM + 1};
    fresh->underneath_excluded = {T_EXCLUDED};
    fresh->underneath_46 = {T_UNDER_46};
    fresh->underneath_32 = {T_UNDER_32};
    tiledata = *fresh;
  }
  ~TileTable() { tiledata = *saved_; }
  TileTable(const TileTable&) = delete;
  TileTable& operator=(const TileTable&) = delete;

 private:
  std::unique_ptr<Tiles> saved_;
};

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() : old_kind_(program_kind), old_suffix_(server_dir_suffix), old_log_(log_file_name) {
    log_file_name = dir.file("log.txt");
    program_kind = PROGRAM_SERVER;
    server_dir_suffix.clear();
  }
  ~LevelTest() override {
    program_kind = old_kind_;
    server_dir_suffix = old_suffix_;
    log_file_name = old_log_;
  }

  // A level from rows of text: each character names a tile through `legend`.
  static void draw(CMap& map, const std::vector<std::string>& rows, int (*legend)(char)) {
    ASSERT_EQ(0, map.set_size(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), false));
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) map.set_tile(x, y, legend(rows[y][x]));
  }
  std::string log() const { return slurp(log_file_name); }

  TempDir dir{true};
  TileTable tiles;

 private:
  int old_kind_;
  std::string old_suffix_, old_log_;
};

// '#' wall, 'T' forest, 'o' glass (opaque), anything else floor.
inline int maze_legend(char c) {
  switch (c) {
    case '#': return T_WALL;
    case 'T': return TILE_FOREST;
    case 'o': return T_GLASS;
    default: return T_FLOOR;
  }
}
