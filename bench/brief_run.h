#pragma once
// The test command runs every bench once, briefly (DREL_BENCH_BRIEF set in the
// environment), to show that each still sets up, measures and ends: what a bench fixes for
// itself (a count of iterations, a minimum time, a run of so many seconds) is then cut to
// the least that still goes through all of it.
#include <cstdlib>

inline bool bench_brief() {
  static const bool brief = std::getenv("DREL_BENCH_BRIEF") != nullptr;
  return brief;
}

// `normal`, or `brief` in a brief run.
template <class T>
T unless_brief(T normal, T brief) {
  return bench_brief() ? brief : normal;
}
