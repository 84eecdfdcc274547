/*
 * Reads the calling thread's own counters from the kernel; a reading that fails leaves its fields
 * at zero.
 */
#include "platform/cpu_time.h"

#include <sys/resource.h>
#include <time.h>

namespace platform {

ThreadUsage thread_usage() {
  ThreadUsage u;
  timespec ts{};
  // Whole microseconds, the rest cut off: 2 s and 1999 ns give 2000001.
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0) u.cpu_us = int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
  rusage r{};
  if (getrusage(RUSAGE_THREAD, &r) == 0) {
    u.waits = r.ru_nvcsw;
    u.preemptions = r.ru_nivcsw;
  }
  return u;
}

}  // namespace platform
