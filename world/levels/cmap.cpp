/*
 * Answers questions about a level's cells, regions and terrain, and remakes its grids when its
 * size changes. The grids check no bounds, so on_map is tested before a cell is indexed. get_tile
 * and get_border wrap x on a continent first; notblocked, the region queries and the setters take
 * x as given. tile_overrides is the lasting record of hand-set under-tiles, from which set_size
 * marks the new overridden grid.
 */
#include "world/levels/cmap.h"

#include <algorithm>
#include <cstdlib>

#include "common/data/tiles.h"
#include "common/log.h"
#include "common/utils.h"

namespace {

// The blocking kind of a map tile; codes beyond the table count as open ground.
int blocking_of(int code) {
  return code >= 0 && code < NUM_MAP_TILES ? tiledata.map_tiles[code].blocking : TERRAIN_OPEN;
}


int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

int saturate_int(int64_t v) { return static_cast<int>(clamp64(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int CMap::get_tile(int x, int y) const {
  if (type == CONTINENT) wrap_x(x);
  if (on_map(x, y)) return tile_grid[x][y];
  // Wide arithmetic: scripts may pass any coordinates.
  const int64_t X = x, Y = y, W = width, H = height;
  // Along the diagonals west is tried before north: with 10 x 10 cells and all edges set, (-2, -2)
  // is west and (-2, -3) north. A side with no tile set falls through to the later tests.
  if (west_tile && X < 0 && X <= Y && Y < H - X) return west_tile;
  if (north_tile && Y < 0 && X < W - 1 - Y) return north_tile;
  if (east_tile && X >= W && Y <= H - W + X) return east_tile;
  if (south_tile && Y >= H) return south_tile;
  return width > 0 && height > 0 ? tile_grid[0][0] : 0;
}

int CMap::set_tile(int x, int y, int code) {
  if (!on_map(x, y)) return 1;
  tile_grid[x][y] = static_cast<uint16_t>(code);
  return 0;
}

void CMap::wrap_x(int& x) const {
  // Guards the modulo on a level with no grid. With width 250, -3 becomes 247 and 503 becomes 3;
  // only one width is added, so -260 becomes -10, still off the map.
  if (width <= 0) return;
  if (x < 0) x += width;
  if (x >= width) x %= width;
}

int CMap::get_border(int x, int y) const {
  if (type == CONTINENT) wrap_x(x);
  if (under_tiles.empty()) return 0;
  if (on_map(x, y)) return under_tiles[x][y];
  return width > 0 && height > 0 ? under_tiles[0][0] : 0;
}

int CMap::tile_is_opaque(int code) const { return tiledata.is_opaque(static_cast<unsigned>(code)); }

int CMap::get_body_code_for_tile(int x, int y, int fallback) const {
  switch (get_tile(x, y)) {
    case 156: return 1292;
    case 157: return 1289;
    case 158: return 1290;
    case 159:
    case 265:
    case 266: return 1291;
    case 160: return 1311;
    default: return fallback;
  }
}

int CMap::get_region(int x, int y) const { return on_map(x, y) ? region_grid[x][y] : -1; }

bool CMap::same_region(int x1, int y1, int x2, int y2) const {
  if (!on_map(x1, y1)) return false;
  // A target off the map counts as region 0, so it matches a start outside every region.
  if (!on_map(x2, y2)) return region_grid[x1][y1] == 0;
  return region_grid[x1][y1] == region_grid[x2][y2];
}

bool CMap::in_range(int x1, int y1, int x2, int y2, int d) const {
  const int64_t dx = std::llabs(int64_t{x1} - x2), dy = std::llabs(int64_t{y1} - y2);
  if (dy > d) return false;
  // The way round the seam: at width 250, x 2 and x 248 are 246 apart directly but 4 across it, in
  // range from d = 4.
  return dx <= d || (type == CONTINENT && std::llabs(dx - width) <= d);
}

void CMap::get_box(int x, int y, int r, int& x0, int& y0, int& x1, int& y1) const {
  const int64_t lo_x = int64_t{x} - r, hi_x = int64_t{x} + r;
  const int64_t lo_y = int64_t{y} - r, hi_y = int64_t{y} + r;
  // A box wholly off the map collapses onto the nearest row: y 300, r 5 and height 250 give 249
  // for both. With height 0 both are -1, which is no cell.
  y0 = saturate_int(std::min(std::max<int64_t>(lo_y, 0), int64_t{height} - 1));
  y1 = saturate_int(std::min(std::max<int64_t>(hi_y, 0), int64_t{height} - 1));
  if (type == CONTINENT) {
    x0 = saturate_int(lo_x);
    x1 = saturate_int(hi_x);
  } else {
    x0 = saturate_int(std::min(std::max<int64_t>(lo_x, 0), int64_t{width} - 1));
    x1 = saturate_int(std::min(std::max<int64_t>(hi_x, 0), int64_t{width} - 1));
  }
}

int CMap::set_region(int x0, int y0, int x1, int y1, int value) {
  TraceScope trace("cmap::set_region", false);
  trace.log("%d %d %d %d %d", x0, y0, x1, y1, value);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width - 1);
  y1 = std::min(y1, height - 1);
  if (x1 < x0 || y1 < y0) return 1;
  // Holds the clamped corners. Regions may overlap, and the one set last wins in region_grid.
  regions.push_back({x0, y0, x1, y1, value});
  region_cells_painted += int64_t{x1 - x0 + 1} * (y1 - y0 + 1);
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) region_grid[x][y] = static_cast<uint16_t>(value);
  return 0;
}

int CMap::set_tile_override(int x, int y, int value) {
  if (!on_map(x, y)) return 1;
  const auto v = static_cast<int16_t>(value);
  // Only a cell marked as overridden can have its entry in the list already.
  auto it = overridden[x][y] != 0 ? std::find_if(tile_overrides.begin(), tile_overrides.end(),
                                                 [&](const TileOverride& o) { return o.x == x && o.y == y; })
                                  : tile_overrides.end();
  if (it != tile_overrides.end())
    it->value = v;
  else
    tile_overrides.push_back({x, y, v});
  // Keeps get_border current without a recalculation; a negative value reads back unsigned there,
  // -1 as 65535.
  under_tiles[x][y] = static_cast<uint16_t>(v);
  overridden[x][y] = 1;
  return 0;
}

bool CMap::notblocked(int x, int y, bool allow_mountain) const {
  if (!on_map(x, y)) return false;
  const int tile = tile_grid[x][y];
  const int b = blocking_of(tile);
  bool open;
  if (b == TERRAIN_WATER || b == TERRAIN_BLOCKING_SHORE || b == TERRAIN_VOID)
    open = false;
  else if (b == TERRAIN_WALL)
    open = tile == TILE_MOUNTAIN && allow_mountain;
  else
    open = true;
  if (!open && tracing_active()) {
    TraceScope trace("mapobj::notblocked", false);
    trace.log("blocked");
  }
  return open;
}

bool CMap::is_wet(int x, int y) const {
  if (!on_map(x, y)) return false;
  const int tile = get_tile(x, y);
  return tile == TILE_DEEP_WATER || blocking_of(tile) == TERRAIN_WATER || tiledata.is_shore(static_cast<unsigned>(tile));
}

bool CMap::will_drown(int x, int y) const {
  // is_wet counts every shore, so the walkable ones are excepted here.
  return on_map(x, y) && is_wet(x, y) && blocking_of(get_tile(x, y)) != TERRAIN_WALKABLE_SHORE;
}

int CMap::set_size(int w, int h, bool keep) {
  if (w < 1 || w > MAX_MAP_SIZE || h < 1 || h > MAX_MAP_SIZE) return 1;
  TraceScope trace("cmap::set_size", false);
  trace.log("set size %d %d %d", w, h, level);
  // Taken before the reset below would overwrite it. old_tiles keeps its own column height, so it
  // still indexes correctly after the size changes.
  MapGrid<uint16_t> old_tiles = std::move(tile_grid);
  const int old_w = width, old_h = height;
  tile_grid.reset(w, h, TILE_BLANK);
  under_tiles.reset(w, h, 0);
  overridden.reset(w, h, 0);
  wall_sides.reset(w, h, 0);
  region_grid.reset(w, h, 0);
  edge_marks.reset(w, h, EdgeMarks{});
  width = w;
  height = h;
  // From 100 x 80 to 60 x 90, 60 x 80 tiles are copied and the rest stay TILE_BLANK. Overrides
  // outside the new size remain in the list, though no grid shows them.
  if (!old_tiles.empty() && keep) {
    for (int x = 0; x < std::min(old_w, w); ++x)
      for (int y = 0; y < std::min(old_h, h); ++y) tile_grid[x][y] = old_tiles[x][y];
    for (const TileOverride& o : tile_overrides)
      if (on_map(o.x, o.y)) under_tiles[o.x][o.y] = static_cast<uint16_t>(o.value);
  }
  for (const TileOverride& o : tile_overrides)
    if (on_map(o.x, o.y)) overridden[o.x][o.y] = 1;
  return 0;
}
