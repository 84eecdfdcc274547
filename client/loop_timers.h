#pragma once
// The main loop's periodic timers: the time each last ran.
#include <cstdint>

struct LoopTimers {
  int64_t ten_seconds = 0, three_seconds = 0, one_second = 0, two_seconds = 0;
  int64_t keep_alive = 0;  // the last keep-alive (client/keep_alive.h)
  int64_t blink = 0, auxbox = 0;  // 300 ms and 100 ms
  int64_t frame = 0, second_mark = 0, animation = 0;
  int64_t tile_step = 0;  // the tiles' last animation step
  int64_t missiles = 0, particles = 0;  // the last advance of each list
  int64_t last_pass = 0;                // for the pointer's idle time
  int64_t activity = 0;  // the last key, pointer move, server line or moving effect

  void restart(int64_t now);
  // True, restarting it, when more than `period` ms have passed since `stamp`.
  static bool due(int64_t& stamp, int64_t now, int64_t period);
  // When the next frame (one `frame_interval` after the last) or the next of the short
  // timers (blink, script box, animation, the second's mark) falls due.
  int64_t next_due(int frame_interval) const;
};
