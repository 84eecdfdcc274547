#pragma once
// How a piece of work's time grows with the size it is given: the best of a few runs at
// each of two sizes, so that a test can tell work that grows with the size from work that
// grows with its square even on a busy machine.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>

// best time at `large` / best time at `small`.
inline double growth_ratio(const std::function<void(size_t size)>& work, size_t small, size_t large, int runs = 5) {
  auto best = [&](size_t size) {
    double fastest = 1e300;
    for (int r = 0; r < runs; ++r) {
      const auto start = std::chrono::steady_clock::now();
      work(size);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      fastest = std::min(fastest, took.count());
    }
    return std::max(fastest, 1e-9);
  };
  const double small_time = best(small);
  return best(large) / small_time;
}
