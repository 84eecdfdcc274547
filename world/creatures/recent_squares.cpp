#include "world/creatures/recent_squares.h"

#include <algorithm>

#include "common/utils.h"

void RecentSquares::add(int x, int y) {
  if (contains(x, y)) return;
  entries_.push_front({static_cast<short>(x), static_cast<short>(y), game_time});
}

bool RecentSquares::contains(int x, int y) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [x, y](const Entry& e) { return e.x == x && e.y == y; });
}

void RecentSquares::expire() {
  // Stamps are minutes since start and never near the int limit; the sum is done wide anyway.
  while (!entries_.empty() && static_cast<long long>(entries_.front().stamp) + 5 <= game_time)
    entries_.pop_front();
}

void RecentSquares::pop_front() {
  if (!entries_.empty()) entries_.pop_front();
}

void RecentSquares::pop_back() {
  if (!entries_.empty()) entries_.pop_back();
}
