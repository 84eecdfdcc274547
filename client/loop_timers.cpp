#include "client/loop_timers.h"

void LoopTimers::restart(int64_t now) { *this = LoopTimers{now, now, now, now, now, now, now, now, now, now, now, now}; }

bool LoopTimers::due(int64_t& stamp, int64_t now, int64_t period) {
  if (now - stamp <= period) return false;
  stamp = now;
  return true;
}
