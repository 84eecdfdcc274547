#include "world/levels/walker_reach.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

// A locked door or a barrier that is up: closed to a walker like a wall.
bool closed_way(const SMap& map, int x, int y) {
  const int feat = map.get_feat_typ(x, y);
  const bool door_or_barrier = feat == TRIG_LOCK || feat == TRIG_LOCK_NOPICK || feat == TRIG_BARRIER;
  return door_or_barrier && map.get_feat_val(x, y) >= 1;
}

bool passable(const SMap& map, int x, int y) { return map.ground_open(x, y, Mover::walker) && !closed_way(map, x, y); }

}  // namespace

std::vector<Point> squares_within_steps(const SMap& map, int x, int y, int steps) {
  std::vector<Point> reached;
  if (!map.on_map(x, y) || steps < 1) return reached;
  // A breadth-first walk over the box the steps can reach, each square's steps noted once.
  const int side = 2 * steps + 1;
  std::vector<int> steps_to(static_cast<size_t>(side) * side, -1);
  auto at = [&](int sx, int sy) -> int& { return steps_to[static_cast<size_t>(sy - y + steps) * side + (sx - x + steps)]; };
  std::vector<Point> frontier{{x, y}};
  at(x, y) = 0;
  for (int step = 1; step <= steps && !frontier.empty(); ++step) {
    std::vector<Point> next;
    for (const Point& from : frontier) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int sx = from.x + dx, sy = from.y + dy;
          if (std::abs(sx - x) > steps || std::abs(sy - y) > steps || at(sx, sy) >= 0 || !passable(map, sx, sy))
            continue;
          at(sx, sy) = step;
          next.push_back({sx, sy});
          reached.push_back({sx, sy});
        }
      }
    }
    frontier = std::move(next);
  }
  auto order = [&](const Point& p) {
    return std::make_tuple(at(p.x, p.y), std::max(std::abs(p.x - x), std::abs(p.y - y)), p.y, p.x);
  };
  std::sort(reached.begin(), reached.end(), [&](const Point& a, const Point& b) { return order(a) < order(b); });
  return reached;
}
