#pragma once
// The once-a-second timers: level upkeep, the game clock with its daily events, spawner
// runs, shared buffs and the jobs that run at one second of every minute (timed jobs, the
// world save, the scripts' minute, the who-is-online file...).
#include <cstdint>

// Runs the timers of every second the server clock has reached since they last ran, in
// order, so that a pass that overran makes up the seconds it missed; nothing when the
// clock has not moved on. Called on every pass of the main loop.
void misc_timers();

// The timers of one second of the server clock.
void run_timer_second(int64_t second);
