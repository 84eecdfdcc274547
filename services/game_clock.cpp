/*
 * Sets and advances the counters of server and game time: update_clock derives the seconds from
 * the platform clock, except in turn-based play, where advance_clock_second moves them.
 */
#include "services/game_clock.h"

#include "common/utils.h"
#include "platform/clock.h"
#include "services/server_flags.h"
#include "services/server_state.h"

int curr_ms = 0;
int64_t curr_tenths = 0;
int64_t last_timer_second = -1;

namespace {
}  // namespace

void start_game_clock() {
  curr_s = 0;
  curr_ms = 0;
  curr_tenths = 0;
  last_timer_second = -1;
  world_time = 600;
  moon_phase = 7;
  game_time = 1;
}

int64_t clock_seconds() { return (platform::now_ms() - start_clock) / 1000; }

void update_clock(int64_t loop_start_second) {
  if (!is_turn_based()) {
    int64_t ms = platform::now_ms() - start_clock;
    curr_s = ms / 1000;
    curr_ms = static_cast<int>(ms % 1000);
  }
  // With curr_s 12, curr_ms 345 and a loop begun at second 10, this gives 20 + 3 = 23.
  curr_tenths = (curr_s - loop_start_second) * 10 + curr_ms / 100;
}

void advance_clock_second() { ++curr_s; }

void step_world_time() {
  ++world_time;
  if (world_time >= MINUTES_PER_DAY) {
    world_time = 0;
  } else if (world_time == NOON) {
    // From the starting phase 7, the first noon wraps the moon to 0.
    if (++moon_phase >= MOON_CYCLE_DAYS) moon_phase = 0;
  }
}
