#pragma once
// A staff word as the main loop runs it: typed (do_command), then a step of its job each
// pass until it ends. The benches of long staff words report the most processor time one
// pass spent on it (the wall clock of a busy machine counts other programs' time too).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/cpu_time.h"
#include "social/commands.h"
#include "social/staff_jobs.h"

struct StaffSteps {
  int64_t longest_us = 0;  // the longest pass's share: the word itself, or one step
  int64_t passes = 0;      // the passes it took, the one it was typed in included
};

inline void run_staff_word(int slot, const std::string& line, StaffSteps& steps) {
  int64_t start = platform::thread_usage().cpu_us;
  do_command(slot, line);
  for (;;) {
    steps.longest_us = std::max(steps.longest_us, platform::thread_usage().cpu_us - start);
    ++steps.passes;
    if (!staff_job_running(slot)) return;
    start = platform::thread_usage().cpu_us;
    run_staff_jobs();
  }
}

// The counters: longest_pass_cpu_us, and the passes a word took on average.
inline void report_staff_steps(benchmark::State& state, const StaffSteps& steps) {
  state.counters["longest_pass_cpu_us"] = static_cast<double>(steps.longest_us);
  state.counters["passes"] =
      static_cast<double>(steps.passes) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
