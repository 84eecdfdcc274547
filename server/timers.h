#pragma once
// The once-a-second timers: level upkeep, the game clock with its daily events, spawner
// runs, shared buffs and the jobs that run at one second of every minute (timed jobs, the
// world save, the scripts' minute, the who-is-online file...).
#include <cstdint>

// Runs the timers of every second the server clock has reached since they last ran, in
// order, so that a pass that overran makes up the seconds it missed; nothing when the
// clock has not moved on. After a jump of more than MAX_CATCH_UP_SECONDS it logs the
// jump, runs each job of the minute once and then the current second. Called on every
// pass of the main loop.
constexpr int64_t MAX_CATCH_UP_SECONDS = 60;
void misc_timers();

// The timers of one second of the server clock.
void run_timer_second(int64_t second);
