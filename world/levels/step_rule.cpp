/*
 * Judges a step from a StepWalker, a snapshot of the walker's statuses and of the object on the
 * square. step_walker_of fills in the statuses, server_step_walker adds the two fields it leaves
 * open, and ground_lets_step tries the ways of moving in a fixed order in which the first that
 * applies decides: passenger, pilot, flying, floating, then on foot.
 */
#include "world/levels/step_rule.h"

#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "world/creatures/health.h"
#include "world/creatures/sentient.h"
#include "world/levels/cmap.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

// Objects that let a walker through what blocks.
constexpr int PASSAGE_BASES[] = {BASE_HIDDEN_DOOR, BASE_IRON_GATE};

bool passage_object(const Item& object) {
  const int base = get_base_code(object);
  for (int b : PASSAGE_BASES)
    if (base == b) return true;
  return false;
}

bool open_water(const CMap& map, int x, int y) {
  const int tile = map.get_tile(x, y);
  return tile == TILE_SEA || tile == TILE_DEEP_WATER;
}

}  // namespace

StepWalker step_walker_of(Sentient& s) {
  StepWalker w;
  w.flying = s.get_health(HN_FLYING) != 0;
  w.floating = s.get_health(HN_FLOATING) != 0;
  w.mountain_walk = s.get_health(HN_MOUNTAINWALK) != 0;
  w.pilot = s.get_health(HN_PILOT) != 0;
  w.passenger = s.get_health(HN_PASSENGER) != 0;
  return w;
}

StepWalker server_step_walker(const SMap& map, Sentient& s, int x, int y) {
  StepWalker w = step_walker_of(s);
  w.walks_free = s.is_dm();
  const bool open_secret_door = map.get_feat_typ(x, y) == FEATURE_SECRET_DOOR && map.get_feat_val(x, y) == 0;
  w.object = open_secret_door ? Item(BASE_HIDDEN_DOOR) : map.get_item_code(x, y);
  return w;
}

bool ground_lets_step(const CMap& map, int x, int y, const StepWalker& walker) {
  // The wrap has to come before the bounds test, or a step over a continent's side edge would be
  // refused as off the level.
  if (map.type == CONTINENT) map.wrap_x(x);
  if (!map.on_map(x, y) || walker.passenger) return false;
  if (walker.pilot) return open_water(map, x, y);
  const bool passable = map.notblocked(x, y, walker.mountain_walk);
  const bool wet = map.is_wet(x, y);
  if (walker.flying) return passable || map.type == CONTINENT || wet || map.get_tile(x, y) == TILE_VOID;
  // This returns before `walks_free` and the object are looked at, so even a dungeon master who
  // floats is refused dry ground.
  if (walker.floating) return wet;
  return passable || walker.walks_free || passage_object(walker.object);
}
