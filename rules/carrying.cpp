/*
 * Decides on which squares a moved or newly called creature may be set down. The constructor works
 * out once what can be reached from the starting square and whether the jail rule applies. The
 * landing tests build on each other, from reach and jail to a free square, and the ring search
 * uses the strictest of them. A creature without a square of its own goes through the same search,
 * starting and ending around one point.
 */
#include "rules/carrying.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "rules/creature_kind.h"
#include "services/jail.h"
#include "world/creatures/health.h"
#include "world/levels/smap.h"

Carrying::Carrying(const SMap& map, Sentient* moved, int x, int y, int steps, Mover mover)
    : map_(map), reach_(map, x, y, std::clamp(steps, 0, MOST_CARRIED_STEPS), mover), mover_(mover) {
  const Player* p = player_of(moved);
  free_player_outside_cell_ = p && moved->get_health(HN_JAILED) == 0 && !in_jail_cell(map.level, x, y);
}

bool Carrying::lands(int x, int y) const {
  return reach_.reaches(x, y) && !(free_player_outside_cell_ && in_jail_cell(map_.level, x, y));
}

bool Carrying::lands_free(int x, int y) const {
  // Whoever is set down must stand there: flying does not keep him up.
  const Mover standing = without_flag(mover_, Mover::flier);
  return lands(x, y) && map_.notblocked(x, y, standing) && !map_.feature_blocking_sent(x, y, false);
}

std::optional<Point> Carrying::free_square_near(int cx, int cy) const {
  const StepReach near(map_, cx, cy, LANDING_RADIUS, mover_);
  for (int ring = 1; ring <= LANDING_RADIUS; ++ring) {
    std::vector<Point> free;
    // Taking the larger of the two offsets keeps only the outline of the scanned block: for ring 2
    // it scans 25 squares and considers 16.
    for (int y = cy - ring; y <= cy + ring; ++y)
      for (int x = cx - ring; x <= cx + ring; ++x)
        if (std::max(std::abs(x - cx), std::abs(y - cy)) == ring && near.reaches(x, y) && lands_free(x, y))
          free.push_back({x, y});
    if (!free.empty()) return free[static_cast<size_t>(int_rand(static_cast<int>(free.size())))];
  }
  return std::nullopt;
}

std::optional<Point> free_square_beside(const SMap& map, int x, int y, Mover mover) {
  return Carrying(map, nullptr, x, y, LANDING_RADIUS, mover).free_square_near(x, y);
}
