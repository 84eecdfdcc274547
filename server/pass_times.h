#pragma once
// The processor time of the main loop's passes, kept as a histogram of 10 us steps up to
// 100 ms (longer passes share the last step, their longest kept apart), so that a run of
// any length can report its median, its 99th percentile and its longest pass in a fixed
// amount of memory.
#include <cstddef>
#include <cstdint>
#include <vector>

class PassTimes {
 public:
  static constexpr int64_t STEP_US = 10;
  static constexpr int64_t TOP_US = 100000;

  PassTimes() : steps_(static_cast<std::size_t>(TOP_US / STEP_US) + 1, 0) {}
  void record(int64_t us);
  int64_t count() const { return count_; }
  int64_t longest_us() const { return longest_; }
  // The time below which the share p (0..1) of the passes lie, rounded up to its step (the
  // longest pass for the passes beyond 100 ms); 0 before any pass.
  int64_t percentile_us(double p) const;

 private:
  std::vector<int64_t> steps_;
  int64_t count_ = 0, longest_ = 0;
};
