#include "client/loop_timers.h"

#include <algorithm>
#include <initializer_list>

void LoopTimers::restart(int64_t now) {
  for (int64_t* stamp : {&ten_seconds, &three_seconds, &keep_alive, &one_second, &two_seconds, &blink, &auxbox, &frame,
                         &second_mark, &animation, &tile_step, &missiles, &particles, &last_pass, &activity})
    *stamp = now;
}

int64_t LoopTimers::next_due(int frame_interval) const {
  // A period timer fires once more than its period has passed: one millisecond after it.
  return std::min({frame + frame_interval, blink + 301, auxbox + 101, animation + 101, second_mark + 1001});
}

bool LoopTimers::due(int64_t& stamp, int64_t now, int64_t period) {
  if (now - stamp <= period) return false;
  stamp = now;
  return true;
}
