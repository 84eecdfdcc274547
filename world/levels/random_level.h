#pragma once
// Levels the server generates instead of reading a level file: the random level table
// ("sdat/random.txt", one level a line) and the building of a level from its line. The
// generator itself is SMap::mk_random (smap.h).
#include <string>
#include <string_view>
#include <vector>

// Tiles the room layout draws with. They belong to the program rather than to one level:
// a tile-pair text sets the first three, and a level generated without one draws with the
// tiles the last one set.
extern int room_wall_tile;   // 101 at start
extern int room_floor_tile;  // 213 at start
extern int arch_tile;        // 181 at start
extern int door_tile;        // 110, never changed

// Tiles the generator writes besides those of the tile pairs.
constexpr int TILE_STAIRS_UP = 62;
constexpr int TILE_STAIRS_DOWN = 60;
constexpr int TILE_CONTENT_MARKER = 0;  // a cell place_random_contents fills

// The layout a random level is made with; the generator carves a maze as a cave.
enum RandomLayout { RT_DUNGEON, RT_CAVE, RT_MAZE };

// One line of the random level table:
// "lvl=%d p=%d x=%d t=%d m=%d ts=%s l=%s c=%x q=%d n=%s".
struct RandomLevelLine {
  int level = 0;
  int up = -1;     // p: where the up stairs lead; negative: none
  int down = -1;   // x: where the down stairs lead; negative: none
  int type = 0;    // t: 1 and 2 caves (1 also a mine), anything else rooms
  int music = 0;   // m
  std::string tile_pairs;  // ts: floor, wall, room wall, room floor, arch
  std::string litter;      // l: tiles strewn in caves
  int code = 0;    // c: the spawners' monster code or family; 0 none
  int item_code = 0;  // q: the item spawner's code; 0 or less none
  std::string name;   // n
};

// Reads one line of the table; what follows the name is not read. False for a line that
// does not give all ten values (or gives a text longer than its field, a tile list that
// names no map tile, a level number outside 0..299); `why` then says what is wrong.
bool read_random_level_line(std::string_view line, RandomLevelLine& out, std::string& why);

// The first good line of the table text for level n. Lines that are neither good, empty
// nor comments ('#') are skipped with a log line.
bool find_random_level(std::string_view table, int n, RandomLevelLine& out);

// The numbers of a tile list ("95,150,35"), in order, each a map tile code; false when a
// piece is not one.
bool read_tile_list(std::string_view text, std::vector<int>& tiles);

// Builds level n from its line of the table in a new level that replaces whatever
// levels[n] held, and writes its level, feature and item files. 0; 1 when the table does
// not open, has no good line for n, or n lies outside the table.
int load_random_level(int n);

// The most copies of a damaged random level's files kept beside them.
constexpr int MAX_DAMAGED_COPIES = 9;

// A saved random level whose map was read but is damaged (refused for `why`) is made anew
// over its map, item and feature files. Before that, each of them that lies there is
// copied beside it under the suffix ".damaged" (".damaged.2" and on while an earlier
// damage's copies lie there), handed over as the level's files are (platform/state_store.h),
// and the log says so with the cause. False, logged, when a file cannot be read or written
// to be kept, or every suffix is taken: the level then stays closed, its files as they are.
class SMap;
bool keep_damaged_random_level(const SMap& map, const std::string& why);
