#pragma once
// The two tile tables: object tiles (things drawn on top of the ground,
// numbered like item base codes) and map tiles (the ground, walls and water
// stored in a level's grid), with the lists that steer the under-tiles.
#include <array>
#include <map>
#include <string>
#include <vector>

constexpr int NUM_TILES = 4096;
constexpr int NUM_MAP_TILES = 2560;
constexpr int UNDEFINED_TILE_GFX = 511;

struct tile_struct {
  int gfx_tile = UNDEFINED_TILE_GFX;  // 511 or -1: not defined
  int anims = 0;
  char typ = 0;                       // 'r' random frame, else frames in order
  int next_frame = 0;
  bool equip_weapons = false;
  bool flippable = false;
};

// Terrain classes of map_tile_struct::blocking.
enum TerrainBlocking {
  TERRAIN_WALKABLE_SHORE = -1,
  TERRAIN_OPEN = 0,
  TERRAIN_WALL = 1,
  TERRAIN_WATER = 2,
  TERRAIN_BLOCKING_SHORE = 3,
  TERRAIN_VOID = 4
};

struct map_tile_struct {
  int gfx_tile = -1;  // -1: not defined
  int blocking = 0;
  int opaque = 0;
  int elevation = 0;  // > 0 casts a shadow; < 0 special on the overview map
  std::string desc;
  std::string desc_details;
};

struct tile_anim {
  std::vector<int> frames;
};

class Tiles {
 public:
  bool uses_special_marks = false;
  std::map<int, tile_anim> anim_table;
  std::array<tile_struct, NUM_TILES> tiles{};
  std::array<map_tile_struct, NUM_MAP_TILES> map_tiles{};
  std::vector<int> underneath_excluded;
  std::vector<int> underneath_46;
  std::vector<int> underneath_32;

  // Reads dat/tiles.txt, dat/mtiles.txt and dat/underneath.txt; 0, or 1 when
  // dat/mtiles.txt cannot be opened.
  int load();

  bool is_valid_tile(unsigned n) const {
    return n < NUM_TILES && tiles[n].gfx_tile != UNDEFINED_TILE_GFX && tiles[n].gfx_tile != -1;
  }
  bool is_valid_map_tile(unsigned n) const { return n < NUM_MAP_TILES && map_tiles[n].gfx_tile != -1; }
  bool has_anim(unsigned n) const { return is_valid_map_tile(n) && anim_table.count(static_cast<int>(n)) != 0; }
  void copy_tile(unsigned src, unsigned dst);
  // Descriptions of a map tile; "" for a number outside the table.
  std::string get_desc(unsigned n) const { return n < NUM_MAP_TILES ? map_tiles[n].desc : std::string(); }
  std::string get_desc_details(unsigned n) const {
    return n < NUM_MAP_TILES ? map_tiles[n].desc_details : std::string();
  }

  // Terrain tests on a map tile number; false for a number outside the table.
  bool is_blocking(unsigned n) const { return blocking_is(n, TERRAIN_WALL); }
  bool is_water(unsigned n) const { return blocking_is(n, TERRAIN_WATER); }
  bool is_shore(unsigned n) const {
    return blocking_is(n, TERRAIN_BLOCKING_SHORE) || blocking_is(n, TERRAIN_WALKABLE_SHORE);
  }
  bool is_blocking_shore(unsigned n) const { return blocking_is(n, TERRAIN_BLOCKING_SHORE); }
  bool is_void(unsigned n) const { return blocking_is(n, TERRAIN_VOID); }
  bool has_shadow(unsigned n) const { return n < NUM_MAP_TILES && map_tiles[n].elevation > 0; }
  int is_opaque(unsigned n) const { return n < NUM_MAP_TILES && map_tiles[n].opaque != 0 ? 1 : 0; }
  // The map tiles the maps show in gold: those marked with a negative elevation when any
  // tile is, otherwise the stairs up and down.
  bool is_special_map_tile(unsigned n) const;

 private:
  bool blocking_is(unsigned n, int value) const { return n < NUM_MAP_TILES && map_tiles[n].blocking == value; }
  bool load_object_tiles(int& count);
  bool load_map_tiles(int& count);
  void load_underneath();
};

extern Tiles tiledata;
