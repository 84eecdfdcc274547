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

bool passable(const SMap& map, int x, int y, Mover mover) {
  return map.ground_open(x, y, mover) && !closed_way(map, x, y);
}

}  // namespace

StepReach::StepReach(const SMap& map, int x, int y, int steps, Mover mover) : x_(x), y_(y), steps_(0) {
  if (!map.on_map(x, y) || steps < 0) return;
  // No walk on the level is longer than its larger side: the box never outgrows the level.
  steps_ = std::min(steps, std::max(map.width, map.height));
  const int side = 2 * steps_ + 1;
  steps_to_.assign(static_cast<size_t>(side) * side, -1);
  auto at = [&](int sx, int sy) -> int& {
    return steps_to_[static_cast<size_t>(sy - y_ + steps_) * side + (sx - x_ + steps_)];
  };
  // A breadth-first walk over the box the steps can reach, each square's steps noted once.
  std::vector<Point> frontier{{x, y}};
  at(x, y) = 0;
  for (int step = 1; step <= steps_ && !frontier.empty(); ++step) {
    std::vector<Point> next;
    for (const Point& from : frontier) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int sx = from.x + dx, sy = from.y + dy;
          if (std::abs(sx - x_) > steps_ || std::abs(sy - y_) > steps_ || at(sx, sy) >= 0 ||
              !passable(map, sx, sy, mover))
            continue;
          at(sx, sy) = step;
          next.push_back({sx, sy});
          reached_.push_back({sx, sy});
        }
      }
    }
    frontier = std::move(next);
  }
}

int StepReach::steps_to(int x, int y) const {
  if (steps_to_.empty() || std::abs(x - x_) > steps_ || std::abs(y - y_) > steps_) return -1;
  const int side = 2 * steps_ + 1;
  return steps_to_[static_cast<size_t>(y - y_ + steps_) * side + (x - x_ + steps_)];
}

std::vector<Point> StepReach::squares() const {
  std::vector<Point> ordered = reached_;
  auto order = [&](const Point& p) {
    return std::make_tuple(steps_to(p.x, p.y), std::max(std::abs(p.x - x_), std::abs(p.y - y_)), p.y, p.x);
  };
  std::sort(ordered.begin(), ordered.end(), [&](const Point& a, const Point& b) { return order(a) < order(b); });
  return ordered;
}

std::vector<Point> squares_within_steps(const SMap& map, int x, int y, int steps) {
  if (steps < 1) return {};
  return StepReach(map, x, y, steps).squares();
}
