// What a generated level gets after its layout: stairs, cropping to the dug area, the
// stairs' features, and the contents of the cells the caves marked (chests, furniture,
// spawners) with the level's item spawner.
#include <algorithm>
#include <vector>

#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/program.h"
#include "common/utils.h"
#include "world/creatures/monsters.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"

namespace {

constexpr int STAIRS_TRIES = 10;
constexpr int SPAWN_RATE_MINUTES = 3;
constexpr int ITEM_SPAWN_RATE_MINUTES = 5;

int spawner_kind(int code) { return code < FIRST_MONSTER_CODE ? SPAWN_FAMILY : SPAWN_MONSTER; }

}  // namespace

namespace {

// Stairs near (x, y), which the caller has clamped: a free cell of radius r other than
// (x, y) itself if ten draws find one, else the last cell drawn.
void place_stairs(SMap& map, int x, int y, int r, int tile) {
  int sx = x, sy = y;
  for (int i = 0; i < STAIRS_TRIES; ++i)
    if (map.get_free_area_xy(sx, sy, Mover::walker, x, y, r, false) == 0 && (sx != x || sy != y)) break;
  if (map.random_type == 1) {
    for (int cx = sx - 1; cx <= sx + 1; ++cx)
      for (int cy = sy - 1; cy <= sy + 1; ++cy) map.set_tile(cx, cy, map.floor_tile);
  }
  map.set_tile(sx, sy, tile);
  map.destroy_pile(sx, sy);
}

}  // namespace

void SMap::place_up_stairs(int x, int y, int r) {
  clamp_inside(x, y);
  startx = x;
  starty = y;
  if (level_up >= 0) place_stairs(*this, x, y, r, TILE_STAIRS_UP);
}

void SMap::place_down_stairs(int x, int y, int r) {
  clamp_inside(x, y);
  endx = x;
  endy = y;
  if (level_down >= 0) place_stairs(*this, x, y, r, TILE_STAIRS_DOWN);
}

void SMap::trim_map(int& ox, int& oy) {
  TraceScope trace("SMap::trim_map");
  trace.log("size=%dx%d", width, height);
  int sx = width, sy = height, ex = -1, ey = -1;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      if (tile_grid[x][y] == wall_tile) continue;
      sx = std::min(sx, x);
      sy = std::min(sy, y);
      ex = std::max(ex, x);
      ey = std::max(ey, y);
    }
  if (ex < 0) {  // nothing dug: the level stays as it is
    sx = sy = 0;
    ex = width - 1;
    ey = height - 1;
  }
  trace.log("sx=%d sy=%d ex=%d ey=%d", sx, sy, ex, ey);
  sx = std::max(sx - 1, 0);
  sy = std::max(sy - 1, 0);
  ex = std::min(ex + 1, width - 1);
  ey = std::min(ey + 1, height - 1);
  trace.log("fixed: sx=%d sy=%d ex=%d ey=%d", sx, sy, ex, ey);
  // Moving toward the corner reads each cell before anything is written over it.
  for (int x = sx; x <= ex; ++x)
    for (int y = sy; y <= ey; ++y) tile_grid[x - sx][y - sy] = tile_grid[x][y];
  set_size(ex - sx + 1, ey - sy + 1, true);
  regions.clear();
  startx -= sx;
  starty -= sy;
  endx -= sx;
  endy -= sy;
  ox = sx;
  oy = sy;
}

void SMap::mark_stairs() {
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      const int tile = tile_grid[x][y];
      if (tile == TILE_STAIRS_UP && level_up >= 0) add_feat(x, y, LV_CHANGE, level_up, 0, 0, Item(0), "");
      if (tile == TILE_STAIRS_DOWN && level_down >= 0) add_feat(x, y, LV_CHANGE, level_down, 0, 0, Item(0), "");
    }
}

void SMap::place_random_contents() {
  int treasures = 0;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      if (tile_grid[x][y] != TILE_CONTENT_MARKER) continue;
      if (treasures != 0 && int_rand(2) == 0) {
        if (random_code != 0) {
          const int area = xdy(2, 2);
          const int max = xdy(2, 2);
          spawners.add(spawner_kind(random_code), random_code, SPAWN_RATE_MINUTES, level, max, 0, x, y, area, 0, "");
          add_feat(x, y, SPAWNER, 0, 0, 0, Item(0), "");
        }
      } else {
        if (wl.get_def(BASE_FOUNTAIN) && (treasures == 0 || int_rand(5) == 0)) {
          add_item(x, y, 1, Item(BASE_FOUNTAIN), false, 0, "");
          ++treasures;
        } else if (wl.get_def(BASE_CHEST_FURNITURE)) {
          add_item(x, y, 1, Item(BASE_CHEST_FURNITURE), true, 0, "");
          set_as_furniture(x, y);
        }
        for (int cx = x - 1; cx <= x + 1; ++cx)
          for (int cy = y - 1; cy <= y + 1; ++cy)
            if (on_map(cx, cy) && tile_grid[cx][cy] == wall_tile) tile_grid[cx][cy] = static_cast<uint16_t>(floor_tile);
      }
      tile_grid[x][y] = static_cast<uint16_t>(floor_tile);
      const int around[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
      for (const auto& d : around) {
        const int cx = x + d[0], cy = y + d[1];
        if (on_map(cx, cy) && tile_grid[cx][cy] == wall_tile) tile_grid[cx][cy] = static_cast<uint16_t>(floor_tile);
      }
    }
  if (random_item_code > 0) {
    spawners.add(SPAWN_ITEM, random_item_code, ITEM_SPAWN_RATE_MINUTES, level, xdy(3, 2), 0, 0, 0, 0, 0, "");
    add_feat(0, 0, SPAWNER, 0, 0, 0, Item(0), "");
  }
}
