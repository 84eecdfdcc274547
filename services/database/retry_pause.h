#pragma once
// The pause before the next try of something that failed: the first pause, then twice as
// long after each failure, never longer than the longest, and the first again once a try
// has worked. So a cause that lasts is tried at a bounded rate, and one that is gone is
// found again within the longest pause.
#include <algorithm>
#include <cstdint>

class RetryPause {
 public:
  constexpr RetryPause(int64_t first_ms, int64_t longest_ms)
      : first_ms_(first_ms), longest_ms_(longest_ms), next_ms_(first_ms) {}

  // The pause after a failure; the one after the next failure is twice as long.
  int64_t after_failure() {
    const int64_t pause = next_ms_;
    next_ms_ = std::min(next_ms_ * 2, longest_ms_);
    return pause;
  }
  void reset() { next_ms_ = first_ms_; }
  int64_t longest_ms() const { return longest_ms_; }

 private:
  int64_t first_ms_;
  int64_t longest_ms_;
  int64_t next_ms_;
};
