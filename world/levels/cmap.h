#pragma once
// One level of the world as both programs hold it: a rectangle of at most 250 x 250 cells,
// each with a 16-bit tile code, the layers derived from the tiles for drawing, the level's
// regions, its furniture and its hand-set under-tiles. The server's level class derives
// from it; the client uses it alone for the level it shows.
//
// Every cell accessor is safe for any coordinates and on a level that has no grid yet: off
// the map it answers the edge rule or its neutral value and never reads outside the grid.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/items/item.h"

enum MapType { INVALID_MAPTYPE = -1, CONTINENT = 0, DUNGEON = 1, TOWNE = 2 };

constexpr int MAX_MAP_SIZE = 250;

// The further program kind that the level code still tells apart: it never saves random
// levels and keeps spawner marks as features.
constexpr int PROGRAM_LEVEL_TOOL = 3;

// Tile codes tested by number, by the level itself and by the client (dat/mtiles.txt gives
// them all).
constexpr int TILE_BLANK = 32;  // bare dirt: fills a new grid, replaces unknown codes read from a file
constexpr int TILE_SWAMP = 43;
// Mud and snow slow a walker; the midday heat shimmers over the desert.
constexpr int TILE_MUD = 44, TILE_DESERT = 45, TILE_SNOW = 47;
// The sea: ships sail it and the client draws it where a tile is unknown.
constexpr int TILE_SEA = 126;
constexpr int TILE_FOREST = 64;  // blocks sight unless the looker sees through forest
constexpr int TILE_MOUNTAIN = 94;
constexpr int TILE_LAVA = 220;
constexpr int TILE_VOID = 225;
constexpr int TILE_DEEP_WATER = 249;

// A level file holds its header and name, each cell's tile (one or two bytes) and at most a
// piece of furniture, an under-tile override and a region line per cell: no level of w x h
// cells needs a file larger than level_file_bound(w, h).
constexpr size_t LEVEL_FILE_BYTES_PER_CELL = 64;
constexpr size_t LEVEL_FILE_FIXED_BYTES = 64 * 1024;
constexpr size_t level_file_bound(int w, int h) {
  return LEVEL_FILE_FIXED_BYTES + LEVEL_FILE_BYTES_PER_CELL * static_cast<size_t>(w) * static_cast<size_t>(h);
}
// Whether a level file's bytes are no more than the level its header names may need;
// false when the header names no size of a level (1..MAX_MAP_SIZE each way).
bool level_file_within_bound(std::string_view bytes);
// The same from the file's first bytes (its header, a few hundred bytes at most) and size.
constexpr size_t LEVEL_FILE_HEAD_BYTES = 512;
bool level_file_head_within_bound(std::string_view head, uintmax_t file_size);

// How a read of one of a level's files went, beyond the bytes it brought
// (CMap::read_level_file).
struct LevelFileRead {
  int error = 0;  // the system's error number when nothing was read; ENOENT: no such file
  // Reads of the file that failed in a row: with this one when it failed, before it when
  // it succeeded.
  int failures = 0;
  // The file lies there but could not be read.
  bool unreadable() const { return error != 0 && error != ENOENT; }
  // The first failure of a run: what it holds back is said now, and not at each retry.
  bool first_failure() const { return unreadable() && failures == 1; }
  // Why the level file's content was refused, when it was read but is damaged.
  std::string refused;
};

// The newest bytes of one of a level's files (the one waiting in the store first) and,
// when there are none, the system's error number in `error`: what CMap::read_level_file
// reads, without its log. Any thread may call it.
std::optional<std::string> read_level_file_bytes(const std::string& path, int& error);

struct MapRegion {
  int x0, y0, x1, y1;  // inclusive corners
  int value;
};
// A level file whose regions, clamped to the level, paint more than this many times its
// cells is refused whole.
constexpr int64_t MAX_REGION_PAINTS_PER_CELL = 64;

struct MapStaticItem {
  Item item;
  int x, y;
};

struct TileOverride {
  int x, y;
  int16_t value;  // the under-tile to force
};

// A per-cell layer: `width` columns of `height` entries in one block, indexed [x][y].
template <typename T>
class MapGrid {
 public:
  void reset(int w, int h, T fill) {
    height_ = h;
    cells_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
  }
  void clear() {
    cells_.clear();
    height_ = 0;
  }
  bool empty() const { return cells_.empty(); }
  // Column x; the caller keeps x and the row index inside the grid.
  T* operator[](int x) { return cells_.data() + static_cast<size_t>(x) * static_cast<size_t>(height_); }
  const T* operator[](int x) const {
    return cells_.data() + static_cast<size_t>(x) * static_cast<size_t>(height_);
  }

 private:
  std::vector<T> cells_;
  int height_ = 0;
};

using EdgeMarks = std::array<uint8_t, 4>;  // north, south, east, west

class CMap {
 public:
  CMap() = default;
  virtual ~CMap() = default;
  CMap(const CMap&) = default;
  CMap& operator=(const CMap&) = default;

  // Cells and tiles.
  bool on_map(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  // On a continent x wraps first. Off the map: the edge tile of that side when set (west and
  // east own the corners' diagonal wedges), else the tile of cell (0, 0); 0 with no grid.
  int get_tile(int x, int y) const;
  int set_tile(int x, int y, int code);  // 1 off the map; derived layers are not refreshed
  bool is_mountain(int x, int y) const { return get_tile(x, y) == TILE_MOUNTAIN; }
  bool is_forest(int x, int y) const { return get_tile(x, y) == TILE_FOREST; }
  bool is_deep_water(int x, int y) const { return get_tile(x, y) == TILE_DEEP_WATER; }
  bool is_lava(int x, int y) const { return get_tile(x, y) == TILE_LAVA; }
  bool is_swamp(int x, int y) const { return get_tile(x, y) == TILE_SWAMP; }
  bool is_void(int x, int y) const { return get_tile(x, y) == TILE_VOID; }
  // A continent's x wraps east-west (one width either way); y never wraps.
  void wrap_x(int& x) const;
  int tile_is_opaque(int code) const;  // 1 or 0
  // The under-tile drawn as the cell's border (x wrapped first on a continent); off the map
  // that of cell (0, 0), and 0 with no grid.
  int get_border(int x, int y) const;
  // The draw code of a creature standing on a special tile, else `fallback`.
  int get_body_code_for_tile(int x, int y, int fallback) const;

  // Regions and distances.
  int get_region(int x, int y) const;  // -1 off the map
  bool same_region(int x1, int y1, int x2, int y2) const;
  bool in_range(int x1, int y1, int x2, int y2, int d) const;
  // The square of radius r around (x, y): y always clamped onto the map, x too except on a
  // continent, where the caller wraps it.
  void get_box(int x, int y, int r, int& x0, int& y0, int& x1, int& y1) const;
  int set_region(int x0, int y0, int x1, int y1, int value);  // 1 when nothing is left after clamping
  int set_tile_override(int x, int y, int value);             // 1 off the map

  // Terrain.
  bool notblocked(int x, int y, bool allow_mountain) const;
  bool is_wet(int x, int y) const;
  bool will_drown(int x, int y) const;

  // Whether (x2, y2) can be seen from (x1, y1), at most 12 squares away.
  bool can_see_with_LOS(int x1, int y1, int x2, int y2, int range, bool see_through_forest) const;

  // Sizes outside 1..250 answer 1 and change nothing. Every grid is made anew (tiles 32);
  // with `keep` the overlapping tiles and the overrides inside the new size survive.
  int set_size(int w, int h, bool keep);
  // Recomputes under-tiles, wall sides and edge marks; answers the number of overrides.
  int calc_under_tiles();
  // The same for the cells whose layers a change of the tile at (x, y) reaches: the cell
  // and its eight neighbours.
  void calc_under_tiles_around(int x, int y);

  // The level file (level_file.cpp).
  std::string get_filename() const;
  int save_map();      // 0 written (or waiting in the store, platform/state_store.h), 1 not
  // 0 loaded, 1 missing, 2 locked (server), LOAD_UNREADABLE, LOAD_DAMAGED; how the file's
  // read went in `how` when given.
  int load(int lvl, LevelFileRead* how = nullptr);
  // The bytes save_map writes, and the reader behind load (0, or 1 when refused, logged
  // with the reason, which `refused` receives when given); both work on memory so that
  // tools, tests and the fuzzer need no file.
  std::string level_file_bytes();
  int read_level_bytes(std::string_view bytes, std::string* refused = nullptr);
  // The newest content of one of the level's files (the level file, its item or feature
  // file): the one waiting in the store first. A file that lies there but cannot be read
  // is logged with the cause, once for a run of failed reads of it (a failing disk may fail
  // every try), and the read that succeeds after such a run says how many failed; a
  // missing one is not logged (a level may have none). `how` receives how the read went.
  std::optional<std::string> read_level_file(const std::string& path, LevelFileRead* how = nullptr) const;
  // The log and the count of failed reads of that read, made elsewhere (error 0: it read).
  LevelFileRead note_level_file_read(const std::string& path, int error) const;
  // What load answers when the level file lies there but cannot be read (logged).
  static constexpr int LOAD_UNREADABLE = 3;
  // What it answers when the file was read but its content is refused (logged).
  static constexpr int LOAD_DAMAGED = 4;

  // The accessors scripts use.
  int get_level() const { return level; }
  int get_vis() const { return vis; }
  void set_vis(int v) { vis = v; }
  int get_type() const { return type; }
  int get_max_x() const { return width; }
  int get_max_y() const { return height; }
  std::string get_name() const { return name; }
  void set_name(const std::string& n) { name = n; }
  void set_music(int m) { music = m; }

  int width = 0;
  int height = 0;
  int level = -1;
  int vis = 0;  // 0: a dark level
  std::string name = "unnamed level";
  int type = DUNGEON;
  int music = 1;
  MapGrid<uint16_t> tile_grid;
  MapGrid<uint16_t> under_tiles;  // derived
  MapGrid<uint8_t> overridden;    // derived: 1 where the cell has an entry in tile_overrides
  MapGrid<int> wall_sides;        // derived: direction code of an adjoining wall
  uint32_t file_crc = 0;          // checksum of the level file, set by each load
  std::string map_dir = "cmaps";
  MapGrid<uint16_t> region_grid;  // 0: no region
  bool is_random = false;
  int exitlvl = 0;
  MapGrid<EdgeMarks> edge_marks;  // derived
  std::vector<MapRegion> regions;
  // The cells set_region has painted in this level's life: the work its regions cost,
  // counted for the tests that show a refused file paints nothing.
  int64_t region_cells_painted = 0;
  // Bounding box of the cells outside every region, set by the loader.
  int open_min_x = 9999, open_min_y = 9999, open_max_x = -1, open_max_y = -1;
  int north_tile = 0, south_tile = 0, east_tile = 0, west_tile = 0;  // 0: not set
  std::vector<MapStaticItem> static_items;
  std::vector<TileOverride> tile_overrides;
};
