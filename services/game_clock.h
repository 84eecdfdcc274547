#pragma once
// The server clock and the game clock. The server clock counts whole seconds (curr_s) and
// milliseconds from start-up on the platform's 64-bit monotonic clock, so it never wraps;
// in a turn-based game it stands still and each counted action moves it one second on.
// The game clock runs one game minute per two real seconds: world_time is the minute of
// the game day (0-1439, in common/utils.h), moon_phase the day of the moon's eight-day
// cycle (4 full, 0 new), game_time the real minutes since start.
#include <cstdint>

#include "common/game_calendar.h"
#include "common/utils.h"  // curr_s, moon_phase, world_time, game_time

// Minutes of the game day (world_time) at which the clock's work is done; its length,
// MINUTES_PER_DAY, is in common/game_calendar.h.
constexpr int MIDNIGHT = 0, DAWN = 360, NOON = 720;
// Days of the moon's cycle (moon_phase); their number, MOON_CYCLE_DAYS, is in
// common/game_calendar.h.
constexpr int NEW_MOON = 0, FULL_MOON = 4;
// Seconds of the server clock in a minute.
constexpr int SECONDS_PER_MINUTE = 60;

extern int curr_ms;                // milliseconds within the second, 0-999
extern int64_t curr_tenths;        // tenths of a second since the main loop began
extern int64_t last_timer_second;  // curr_s at which the once-a-second timers last ran

// Puts every clock back to its starting value: server clock 0, timers not yet run, game
// time 10:00 of the last day of the moon cycle, game_time 1.
void start_game_clock();

// The server clock's whole seconds now (outside turn-based play).
int64_t clock_seconds();
// Sets curr_s and curr_ms from the platform clock unless the game is turn-based, then
// curr_tenths from the second at which the loop began, in every mode.
void update_clock(int64_t loop_start_second);
// One second on: the turn-based action handler moves the clock.
void advance_clock_second();

// One game minute on (odd seconds): at 1440 the day starts over; at noon (720) the moon
// moves on to its next phase.
void step_world_time();
