#include "client/loop_timers.h"

#include <initializer_list>

void LoopTimers::restart(int64_t now) {
  for (int64_t* stamp : {&ten_seconds, &three_seconds, &keep_alive, &one_second, &two_seconds, &blink, &auxbox, &frame,
                         &second_mark, &animation, &missiles, &particles, &last_pass})
    *stamp = now;
}

bool LoopTimers::due(int64_t& stamp, int64_t now, int64_t period) {
  if (now - stamp <= period) return false;
  stamp = now;
  return true;
}
