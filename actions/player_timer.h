#pragma once
// The per-player timer: the server's clock-driven upkeep of the five player slots. Ten
// times a second it counts each player's lag and runs a pending bounce; once a second it
// runs the staff's shutdown countdown and then, slot by slot, the steps of that player's
// second: his connection's upkeep (connection_upkeep.h), regeneration and the status
// countdowns (regeneration.h), meditation (meditation.h), hazards and hunger (hazards.h),
// the cool-offs, and a staggered schedule that spreads slower chores over each player's
// own minute; the player gets what changed at the end of his second, and everything one
// second sends leaves as one packet per player.
// The main loop calls it on every pass outside turn-based play; in turn-based play the
// dispatcher calls it after each action that counts as a turn. It notices new tenths and
// new seconds by itself, so a call that finds neither does nothing; a stall of the loop
// gives one tenth step and one second step, not one for each that passed.
#include <cstdint>

extern int64_t timer_last_tenth;   // the last curr_tenths handled; 0 at start
extern int64_t timer_last_second;  // the last curr_s handled; -1 at start

void plyr_timer();

// The countdown's part of the second: announces the time left at each ten seconds below
// 600 and stops the server (quit_flag) when it runs out or nobody is left to warn. True
// when the server stops this second.
bool run_shutdown_countdown();
