// A monster's steps towards or away from a square, with the ways round an obstacle, the
// end of a flight or a retreat, and the facing of creatures; and the exit a pursued player
// took, which his pursuers remember.
#include <climits>
#include <cstdlib>
#include <utility>

#include "common/utils.h"
#include "rules/monster_ai.h"
#include "rules/monster_support.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int RANDOM_TRIES = 5;
constexpr int STEPS_BEFORE_STANDING = 6;  // a fleeing monster may turn to fight from its sixth step

int reversed(int dir) { return dir == DIR_NONE ? DIR_NONE : (dir + 3) % 8 + 1; }

// The two diagonals beside a straight direction.
void diagonals_beside(int dir, int& a, int& b) {
  switch (dir) {
    case DIR_NORTH:
      a = DIR_NORTHEAST, b = DIR_NORTHWEST;
      break;
    case DIR_SOUTH:
      a = DIR_SOUTHEAST, b = DIR_SOUTHWEST;
      break;
    case DIR_EAST:
      a = DIR_SOUTHEAST, b = DIR_NORTHEAST;
      break;
    default:
      a = DIR_NORTHWEST, b = DIR_SOUTHWEST;
      break;
  }
}

int facing_towards(int x, int y, int ox, int oy) {
  if (x == ox) return oy > y ? DIR_SOUTH : DIR_NORTH;
  if (y == oy) return ox > x ? DIR_EAST : DIR_WEST;
  if (ox > x) return oy > y ? DIR_SOUTHEAST : DIR_NORTHEAST;
  return oy > y ? DIR_SOUTHWEST : DIR_NORTHWEST;
}

bool on_teleporter(const SMap* map, int x, int y) {
  if (!map) return false;
  const int feat = map->get_feat_typ(x, y);
  return feat == TRIG_TELE || feat == TRIG_PORTAL;
}

bool target_may_be_faced(const Monster& m) {
  Sentient* t = get_sent_ptr(m.target_id);
  return t && t->get_health(HN_BAD_BREATH) == 0;
}

// Every way towards the aim failed: a retreat ends, a cornered flight turns to a fight,
// the square is remembered, and a few random steps are tried.
int when_blocked(Monster& m, int refusal, bool from_teleporter) {
  if (m.action == MA_RETREAT) {
    m.action = MA_NOTHING;
  } else if (m.action == MA_FLEE && target_may_be_faced(m)) {
    turn_to_fight(m);
  }
  if (refusal == MOVE_BLOCKED || (refusal == MOVE_VISITED && !m.target_in_sight)) m.recent_squares.add(m.x, m.y);
  for (int i = 0; i < RANDOM_TRIES; ++i) {
    refusal = m.move_dir(xdy(1, 8), get_creature_level(m.map_level));
    if (refusal == MOVE_DONE) {
      if (from_teleporter) update_everyones_fov(&m, -1, -1, -1);
      return 0;
    }
  }
  return refusal;
}

void after_step(Monster& m, int old_x, int old_y, bool from_teleporter) {
  m.direction = static_cast<short>(facing_towards(old_x, old_y, m.x, m.y));
  if (m.action == MA_FLEE) {
    if (m.flee_steps < SHRT_MAX) ++m.flee_steps;
    if (m.flee_steps >= STEPS_BEFORE_STANDING && int_rand(4) == 0 && target_may_be_faced(m)) turn_to_fight(m);
  } else if (m.action == MA_RETREAT) {
    if (m.retreat_steps < SHRT_MAX) ++m.retreat_steps;
    const SMap* map = get_loaded_map(m.map_level);
    if (map && map->tile_is_opaque(map->get_tile(m.x, m.y))) m.action = MA_NOTHING;
  }
  if (from_teleporter) update_everyones_fov(&m, -1, -1, -1);
}

}  // namespace

int move_monster_towards(Monster* m, int x, int y, bool away, int) {
  if (!m || (m->x == x && m->y == y)) return 1;
  const SMap* map = get_loaded_map(m->map_level);
  CreatureLevel* level = get_creature_level(m->map_level);
  const bool from_teleporter = on_teleporter(map, m->x, m->y);
  const int dx = x - m->x, dy = y - m->y;
  int horizontal = dx < 0 ? DIR_WEST : dx > 0 ? DIR_EAST : DIR_NONE;
  const int vertical = dy < 0 ? DIR_NORTH : dy > 0 ? DIR_SOUTH : DIR_NONE;
  // Across the seam the other way round is shorter.
  if (map && map->type == CONTINENT && std::abs(dx) > map->width / 2) horizontal = reversed(horizontal);
  int first = std::abs(dx) > std::abs(dy) ? horizontal : vertical;
  int second = first == horizontal ? vertical : horizontal;
  if (away) {
    first = reversed(first);
    second = reversed(second);
  }
  if (first == DIR_NONE) return 1;

  const int old_x = m->x, old_y = m->y;
  int refusal = m->move_dir(first, level);
  if (refusal == MOVE_DONE) {
    if (second != DIR_NONE) m->move_dir(second, level);
  } else {
    if (second != DIR_NONE) refusal = m->move_dir(second, level);
    if (refusal != MOVE_DONE) {
      int a = DIR_NONE, b = DIR_NONE;
      diagonals_beside(first, a, b);
      if (int_rand(2) == 0) std::swap(a, b);
      refusal = m->move_dir(a, level);
      if (refusal != MOVE_DONE) refusal = m->move_dir(b, level);
    }
  }
  if (refusal != MOVE_DONE) return when_blocked(*m, refusal, from_teleporter);
  after_step(*m, old_x, old_y, from_teleporter);
  return 0;
}

void set_facing(Sentient* s, Sentient* other) {
  if (!s || !other) return;
  s->direction = static_cast<short>(facing_towards(s->x, s->y, other->x, other->y));
}

void set_pursuers_exit(int player_id, int x, int y, int, int direction) {
  monsters.table.for_each([&](int, Monster* m) {
    if (m->target_id != player_id) return;
    m->exit_x = static_cast<short>(x);
    m->exit_y = static_cast<short>(y);
    m->exit_dir = static_cast<short>(direction);
  });
}
