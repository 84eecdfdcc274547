// Whether a mover may enter a cell of a server level, and the searches for free cells that
// placing creatures and items relies on.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/data/tiles.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "world/creatures/sentient.h"
#include "world/levels/smap.h"

namespace {

constexpr int FREE_RAND_TRIES = 20;
constexpr int FREE_AREA_TRIES = 50;
constexpr int FREE_SQUARE_TRIES = 29;
// No search radius beyond this can reach more cells of a level.
constexpr int MAX_SEARCH_RADIUS = 2 * MAX_MAP_SIZE;

// Adds in 64 bits and clamps, so a centre near the int limits cannot overflow; the result then
// just lies off the map.
int add_clamped(int a, int64_t b) { return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX)); }

// A random offset of -r..r, drawn as the movers draw it.
int draw_offset(int r) { return int_rand(2 * r + 1) - r; }

// Features a chokepoint test counts as closed: a mover there leaves the level or the cell.
bool is_passage(int typ) { return typ == LV_CHANGE || typ == TRIG_TELE || typ == LV_CHG_XY || typ == TRIG_PORTAL; }

}  // namespace

// An invisible creature does not block, so a true result does not prove that the cell is empty.
bool SMap::notblocked(int x, int y, Mover mover) const {
  if (!on_map(x, y)) return false;
  if (Sentient* s = get_sent_at(x, y); s && s->is_visible()) return false;
  return ground_open(x, y, mover);
}

bool SMap::ground_open(int x, int y, Mover mover) const {
  if (!on_map(x, y)) return false;
  const bool aquatic = has_flag(mover, Mover::aquatic), flying = has_flag(mover, Mover::flier);
  const int tile = tile_grid[x][y];
  if (aquatic) {
    if (!is_wet(x, y)) return false;
    // Deep water is settled here for aquatic movers, ahead of the blocking-tile and furnishing
    // tests below. Other wet cells still go through them.
    if (tile == TILE_DEEP_WATER) return true;
  }
  const auto t = static_cast<unsigned>(tile);
  if ((tiledata.is_water(t) || tiledata.is_blocking_shore(t)) && !aquatic && !flying) return false;
  if (tiledata.is_void(t) && !flying) return false;
  // Flying does not help against a blocking tile. Only a mountain walker on TILE_MOUNTAIN or a
  // secret door with val 0 gets through.
  if (tiledata.is_blocking(t)) {
    const bool mountain_pass = has_flag(mover, Mover::mountain_walker) && tile == TILE_MOUNTAIN;
    const MapFeature* f = features.at(x, y);
    const bool open_secret_door = f && f->typ == FEATURE_SECRET_DOOR && f->val == 0;
    if (!mountain_pass && !open_secret_door) return false;
  }
  // Only the top item of the pile is looked at; a furnishing beneath another item does not close
  // the cell.
  const MapItem* top = piles.at(x, y);
  return !(top && wl.get_type(top->code) == ITEM_FURNISHING);
}

bool SMap::is_chokepoint(int x, int y) const {
  if (!on_map(x, y) || is_wet(x, y)) return false;
  auto closed = [&](int cx, int cy) {
    // The qualified call picks CMap's test instead of the Mover version above, which would let a
    // passing creature turn a cell into a chokepoint.
    if (!CMap::notblocked(cx, cy, false)) return true;
    const MapFeature* f = feature_at(cx, cy);
    return f && is_passage(f->typ);
  };
  return (closed(x - 1, y) && closed(x + 1, y)) || (closed(x, y - 1) && closed(x, y + 1));
}

// Of the mover's flags only aquatic counts; fliers and mountain walkers are placed as plain
// walkers. After 20 failed tries it returns 1, with x and y left at the last cell drawn.
int SMap::get_free_rand_xy(int& x, int& y, Mover mover, OrePiles ore) const {
  const bool aquatic = has_flag(mover, Mover::aquatic);
  for (int i = 0; i < FREE_RAND_TRIES; ++i) {
    x = int_rand(width);
    y = int_rand(height);
    if (!notblocked(x, y, aquatic ? Mover::aquatic : Mover::walker) || features.at(x, y)) continue;
    // Some wet cells can pass the ground test for a walker, so they are refused separately.
    if (!aquatic && is_wet(x, y)) continue;
    if (ore == OrePiles::avoided && get_base_code(get_item_code(x, y)) == BASE_ORE) continue;
    return 0;
  }
  return 1;
}

int SMap::get_free_area_xy(int& x, int& y, Mover mover, int cx, int cy, int r, bool allow_feature) const {
  mover = without_flag(mover, Mover::mountain_walker);
  // Bounding r first keeps 2 * r + 1 within an int.
  r = std::clamp(r, -MAX_SEARCH_RADIUS, MAX_SEARCH_RADIUS);
  const int n = 2 * r + 1;
  for (int i = 0; i < FREE_AREA_TRIES; ++i) {
    x = add_clamped(cx, int_rand(n) - r);
    // A negative r makes n negative, so no y offset is drawn: r = -3 gives n = -5 and y = cy + 3.
    const int dy = n > 0 ? int_rand(n) % n : 0;
    y = add_clamped(cy, dy - r);
    // Keeps the cell off the outer border: with width 64, an x of 65 becomes 62. Taking the
    // minimum first yields 1 on a level narrower than 3, where std::clamp would get crossed
    // bounds.
    x = std::max(1, std::min(x, width - 2));
    y = std::max(1, std::min(y, height - 2));
    if (!notblocked(x, y, mover)) continue;
    if (tile_is_opaque(get_tile(x, y))) continue;
    if (!allow_feature && features.at(x, y)) continue;
    return 0;
  }
  return 1;
}

// Widens as it fails: tries 1 to 9 draw within 1 cell, 10 to 19 within 2 and 20 to 29 within 3.
// The centre itself can be drawn. Dropping the flier flag keeps creatures from being set down over
// water or void, and nothing is clamped to the level because notblocked refuses cells off the map.
int SMap::find_free_square(int cx, int cy, int& x, int& y, Mover mover) const {
  mover = without_flag(mover, Mover::flier);
  for (int i = 1; i <= FREE_SQUARE_TRIES; ++i) {
    const int r = i < 10 ? 1 : i < 20 ? 2 : 3;
    x = add_clamped(cx, draw_offset(r));
    y = add_clamped(cy, draw_offset(r));
    if (notblocked(x, y, mover) && !feature_blocking_sent(x, y, false)) return 0;
  }
  return 1;
}
