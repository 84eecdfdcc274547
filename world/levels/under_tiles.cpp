// The layers the client draws from, derived from the tiles after every load: the floor
// drawn under walls and objects, the side a wall adjoins, and the edges of raised ground.
#include <vector>

#include "common/data/tiles.h"
#include "common/utils.h"
#include "world/levels/cmap.h"

namespace {

// What the layers ask of a tile code. Cells off the map have none of these.
enum TileClass : uint8_t { FLOOR_LIKE = 1, WALL = 2, ELEVATED = 4, UNDER_46 = 8, UNDER_32 = 16, UNKNOWN = 128 };

bool listed(const std::vector<int>& list, int code) {
  for (int n : list)
    if (n == code) return true;
  return false;
}

uint8_t classify(int code) {
  // Codes beyond the map tile table are undefined: open, clear, flat and without animation.
  const bool known = code < NUM_MAP_TILES;
  const int b = known ? tiledata.map_tiles[code].blocking : TERRAIN_OPEN;
  const bool opaque = known && tiledata.map_tiles[code].opaque != 0;
  const bool anim = tiledata.has_anim(static_cast<unsigned>(code));
  uint8_t c = 0;
  if (b != TERRAIN_WALL && !opaque && !anim && b != TERRAIN_BLOCKING_SHORE && b != TERRAIN_WALKABLE_SHORE &&
      !listed(tiledata.underneath_excluded, code))
    c |= FLOOR_LIKE;
  if ((b == TERRAIN_WALL || opaque) && !anim) c |= WALL;
  if (known && tiledata.map_tiles[code].elevation > 0) c |= ELEVATED;
  if (listed(tiledata.underneath_46, code)) c |= UNDER_46;
  if (listed(tiledata.underneath_32, code)) c |= UNDER_32;
  return c;
}

// The diagonals searched for a floor when no side offers one, in order.
constexpr int DIAGONALS[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// The layers of cell (x, y) from the classes around it: `class_at(dx, dy)` is the class of
// the cell at that offset, 0 off the map. A cell whose under-tile an override sets keeps it.
template <typename ClassAt>
void derive_cell(CMap& map, int x, int y, ClassAt class_at) {
  const uint8_t c = class_at(0, 0);
  const uint8_t north = class_at(0, -1), south = class_at(0, 1), east = class_at(1, 0), west = class_at(-1, 0);

  // Under-tile: the lists first, then the first floor-like neighbour: east, west, south,
  // north, then the diagonals.
  uint16_t under = 0;
  if (c & UNDER_46) {
    under = 46;
  } else if (c & UNDER_32) {
    under = 32;
  } else if (east & FLOOR_LIKE) {
    under = map.tile_grid[x + 1][y];
  } else if (west & FLOOR_LIKE) {
    under = map.tile_grid[x - 1][y];
  } else if (south & FLOOR_LIKE) {
    under = map.tile_grid[x][y + 1];
  } else if (north & FLOOR_LIKE) {
    under = map.tile_grid[x][y - 1];
  } else {
    for (const auto& d : DIAGONALS) {
      if (class_at(d[0], d[1]) & FLOOR_LIKE) {
        under = map.tile_grid[x + d[0]][y + d[1]];
        break;
      }
    }
  }
  if (map.overridden[x][y] == 0) map.under_tiles[x][y] = under;

  // Wall side, tested north, east, west, south: a later find replaces an earlier one.
  int side = 0;
  if (north & WALL) side = DIR_NORTH;
  if (east & WALL) side = DIR_EAST;
  if (west & WALL) side = DIR_WEST;
  if (south & WALL) side = DIR_SOUTH;
  map.wall_sides[x][y] = side;

  // Edge marks (bytes north 0, south 1, east 2, west 3): low ground beside raised ground
  // of the same region.
  EdgeMarks marks{};
  if (!(c & ELEVATED) && ((north | south | east | west) & ELEVATED)) {
    const uint16_t region = map.region_grid[x][y];
    marks[0] = (north & ELEVATED) && map.region_grid[x][y - 1] == region;
    marks[1] = (south & ELEVATED) && map.region_grid[x][y + 1] == region;
    marks[2] = (east & ELEVATED) && map.region_grid[x + 1][y] == region;
    marks[3] = (west & ELEVATED) && map.region_grid[x - 1][y] == region;
  }
  map.edge_marks[x][y] = marks;
}

}  // namespace

int CMap::calc_under_tiles() {
  const int w = width, h = height;
  // The class of every cell, with a border of off-map cells (class 0) so that neighbours
  // need no bounds test; column by column like the grids. Codes are classified when first
  // met, so a level pays only for the few codes it uses.
  std::vector<uint8_t> by_code(65536, UNKNOWN);
  const int stride = h + 2;
  std::vector<uint8_t> cls(static_cast<size_t>(w + 2) * stride, 0);
  for (int x = 0; x < w; ++x) {
    const uint16_t* column = tile_grid[x];
    uint8_t* out = &cls[static_cast<size_t>(x + 1) * stride + 1];
    for (int y = 0; y < h; ++y) {
      uint8_t& c = by_code[column[y]];
      if (c == UNKNOWN) c = classify(column[y]);
      out[y] = c;
    }
  }

  // The processing order does not matter: each cell's layers depend on the tiles alone.
  overridden.reset(w, h, 0);
  for (int x = 0; x < w; ++x) {
    const uint8_t* column = &cls[static_cast<size_t>(x + 1) * stride + 1];
    for (int y = 0; y < h; ++y) {
      const uint8_t* here = column + y;
      derive_cell(*this, x, y, [here, stride](int dx, int dy) { return here[dx * stride + dy]; });
    }
  }
  for (const TileOverride& o : tile_overrides) {
    if (!on_map(o.x, o.y)) continue;
    under_tiles[o.x][o.y] = static_cast<uint16_t>(o.value);
    overridden[o.x][o.y] = 1;
  }
  return static_cast<int>(tile_overrides.size());
}

void CMap::calc_under_tiles_around(int x, int y) {
  if (!on_map(x, y) || under_tiles.empty()) return;
  // A cell's layers depend on its neighbours' tiles: the 3 x 3 cells around (x, y) change,
  // and they read the classes of the 5 x 5 around it.
  constexpr int REACH = 2, SIDE = 2 * REACH + 1;
  uint8_t window[SIDE][SIDE];
  for (int dx = -REACH; dx <= REACH; ++dx)
    for (int dy = -REACH; dy <= REACH; ++dy)
      window[dx + REACH][dy + REACH] = on_map(x + dx, y + dy) ? classify(tile_grid[x + dx][y + dy]) : 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (!on_map(x + dx, y + dy)) continue;
      derive_cell(*this, x + dx, y + dy, [&window, dx, dy](int ox, int oy) {
        return window[dx + ox + REACH][dy + oy + REACH];
      });
    }
}
