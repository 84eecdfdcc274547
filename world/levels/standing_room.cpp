/*
 * Chooses a square for a player by running tests over a list of candidates. squares_within_steps
 * delivers them nearest first and first_that takes the first that passes, so distance is settled
 * by the list's order and not measured here. The strict test, free_for, also wants the square
 * unoccupied; standing_square falls back on the looser ground_for_walker only when the strict one
 * finds nothing.
 */
#include "world/levels/standing_room.h"

#include <algorithm>
#include <vector>

#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/smap.h"
#include "world/levels/walker_reach.h"

namespace {

// Ground he can stand on, whoever else stands there.
bool ground_for_walker(const SMap& map, int x, int y) {
  return map.ground_open(x, y, Mover::walker) && !map.feature_blocking_sent(x, y, false);
}

bool free_for(const SMap& map, const Player& p, int x, int y) {
  return map.notblocked(x, y, Mover::walker) && !map.feature_blocking_sent(x, y, false) &&
         !taken_by_another(map, p, x, y);
}

template <class Suits>
std::optional<Point> first_that(const std::vector<Point>& squares, Suits suits) {
  for (const Point& s : squares)
    if (suits(s)) return s;
  return std::nullopt;
}

}  // namespace

bool taken_by_another(const SMap& map, const Player& p, int x, int y) {
  const int occupant = map.get_sent_id_at(x, y);
  if (occupant < 0 || occupant == p.id || occupant == p.possessed_id) return false;
  const Sentient* s = get_sent_ptr(occupant);
  // An id that resolves to no creature leaves the square untaken. The hp test covers players only:
  // a monster at 0 hp still holds its square.
  return s && !(is_player_id(occupant) && s->hp <= 0);
}

std::optional<Point> nearest_free_square(const SMap& map, const Player& p, int x, int y, int steps) {
  return first_that(squares_within_steps(map, x, y, steps), [&](Point s) { return free_for(map, p, s.x, s.y); });
}

std::optional<Point> standing_square(const SMap& map, const Player& p, int x, int y) {
  // The square itself is tested apart, since the list of reached squares leaves it out.
  if (free_for(map, p, x, y)) return Point{x, y};
  // Every square of the level lies within this many steps of any other.
  const std::vector<Point> reached = squares_within_steps(map, x, y, std::max(map.width, map.height));
  if (auto free_square = first_that(reached, [&](Point s) { return free_for(map, p, s.x, s.y); })) return free_square;
  if (ground_for_walker(map, x, y)) return Point{x, y};
  return first_that(reached, [&](Point s) { return ground_for_walker(map, s.x, s.y); });
}
