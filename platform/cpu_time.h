#pragma once
// What the calling thread has used so far, for measurements: a pass that took long on the
// wall clock but little on the processor was either blocked in the system (waits it gave
// up the processor for) or put aside for other programs (switches forced on it).
#include <cstdint>

namespace platform {

struct ThreadUsage {
  int64_t cpu_us = 0;
  int64_t waits = 0;         // voluntary context switches
  int64_t preemptions = 0;   // involuntary context switches
};

ThreadUsage thread_usage();

}  // namespace platform
