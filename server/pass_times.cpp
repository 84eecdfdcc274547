/*
 * Counts a pass in the step its time falls in, and finds a percentile by adding up the steps from
 * the shortest until the rank is reached.
 */
#include "server/pass_times.h"

#include <algorithm>
#include <cmath>

void PassTimes::record(int64_t us) {
  us = std::max<int64_t>(us, 0);
  ++steps_[static_cast<size_t>(std::min(us, TOP_US) / STEP_US)];
  ++count_;
  longest_ = std::max(longest_, us);
}

int64_t PassTimes::percentile_us(double p) const {
  if (count_ == 0) return 0;
  // The rank of the pass asked for, counted from 1.
  const auto rank = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_))));
  int64_t seen = 0;
  for (size_t step = 0; step < steps_.size(); ++step) {
    seen += steps_[step];
    if (seen < rank) continue;
    if (step + 1 == steps_.size()) return longest_;
    // Step 3 holds 30 to 39 us and answers 40, or 34 if no pass took longer than that.
    return std::min(longest_, static_cast<int64_t>(step + 1) * STEP_US);
  }
  return longest_;
}
