// A monster follows the player it pursued through the exit he took: stairs, a doorway to
// a square, a portal, a teleporter, or the edge of a town. On an instance it only follows
// into its owner's copy of the next level.
#include "rules/monster_support.h"

#include "common/log.h"
#include "rules/monster_ai.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int NO_FEATURE = -1;

struct Way {
  int level = -1;
  int x = 0, y = 0;
  bool ok = false;
};

bool on_border_ring(const SMap& map, int x, int y) {
  return x == 1 || x == map.width - 2 || y == 1 || y == map.height - 2;
}

// Where a creature arriving from `from` comes out on `dest`: the stairs that lead back,
// else a start position facing the way it went.
bool arrival_square(int dest, const SMap& from, int direction, Way& way) {
  const bool was_loaded = get_loaded_map(dest) != nullptr;
  if (!was_loaded && load_map(dest, true, -1) != 0) return false;
  const SMap* there = get_loaded_map(dest);
  const SMap* here = get_loaded_map(from.level);
  if (!there || !here) return false;
  const int back = here->instance ? here->instance_level : here->level;
  if (there->get_xy_for_feature(LV_CHANGE, back, way.x, way.y) != 0)
    there->find_start_position(way.x, way.y, direction, 0);
  // The static level only told where the stairs lie; the creature goes to the instance.
  if (here->instance && !was_loaded) unload_map(dest, false);
  way.level = dest;
  return true;
}

Way way_out(const SMap& map, const Monster& m) {
  Way way;
  switch (map.get_feat_typ(m.x, m.y)) {
    case NO_FEATURE:
      if (map.type != TOWNE || !on_border_ring(map, m.x, m.y)) return way;
      way.ok = arrival_square(map.exitlvl, map, m.exit_dir, way);
      return way;
    case LV_CHANGE: {
      const int dest = map.get_feat_val(m.x, m.y);
      if (dest < 0 || dest >= num_levels) return way;
      way.ok = arrival_square(dest, map, m.exit_dir, way);
      return way;
    }
    case LV_CHG_XY:
    case TRIG_PORTAL:
      way.level = map.get_feat_val(m.x, m.y);
      if (way.level == -1) way.level = map.level;
      way.x = map.get_feat_dest_x(m.x, m.y);
      way.y = map.get_feat_dest_y(m.x, m.y);
      way.ok = way.level >= 0 && way.level < num_levels;
      return way;
    case TRIG_TELE:
      way.level = map.level;
      way.x = map.get_feat_dest_x(m.x, m.y);
      way.y = map.get_feat_dest_y(m.x, m.y);
      way.ok = true;
      return way;
    default:
      return way;
  }
}

// On an instance the way leads into the copy of the destination that belongs to the same
// owner; -1 when there is none.
int owners_instance_of(int dest, const std::string& owner) {
  for (int n = NUM_STATIC_LEVELS; n < num_levels; ++n) {
    const SMap* map = get_loaded_map(n);
    if (map && map->instance && map->instance_level == dest && map->map_owner == owner) return n;
  }
  return -1;
}

}  // namespace

int follow_through_exit(int id) {
  Monster* m = get_monster_ptr(id);
  if (!m) return 0;
  if (m->x != m->exit_x || m->y != m->exit_y)
    return move_monster_towards(m, m->exit_x, m->exit_y, false, m->map_level) == 0 ? 1 : 0;
  const SMap* map = get_loaded_map(m->map_level);
  if (!map) return 0;
  const int feat = map->get_feat_typ(m->x, m->y);
  const int level = m->map_level;
  Way way = way_out(*map, *m);
  // Loading a level runs its scripts: the monster and the levels are looked up again.
  m = get_monster_ptr(id);
  map = get_loaded_map(level);
  if (!m) return 0;
  if (map && way.ok && map->instance && feat != TRIG_TELE) way.level = owners_instance_of(way.level, map->map_owner);
  const bool loaded = way.ok && way.level >= 0 && (get_loaded_map(way.level) || load_map(way.level, true, -1) == 0);
  m = get_monster_ptr(id);
  if (!m) return 0;
  const SMap* there = loaded ? get_loaded_map(way.level) : nullptr;
  int x = way.x, y = way.y;
  if (!there || !there->on_map(x, y) ||
      (!there->notblocked(x, y, m->mover()) && there->find_free_square(way.x, way.y, x, y, m->mover()) != 0)) {
    m->action = MA_NOTHING;
    return 0;
  }
  TraceScope ts("monster follows through exit");
  ts.log("mon %d to %d,%d lvl=%d", id, x, y, way.level);
  const int old_x = m->x, old_y = m->y, old_level = m->map_level;
  put_monster_at(*m, way.level, x, y);
  update_everyones_fov(m, old_x, old_y, old_level);
  m->wander_radius = 0;
  m->action = MA_NOTHING;
  return 1;
}
