#pragma once
// The per-player timer: the server's clock-driven upkeep of the five player slots. Ten
// times a second it counts each player's lag; once a second it runs, slot by slot, the
// steps of that player's second (its connection's upkeep among them, connection_upkeep.h).
// The main loop calls it on every pass outside turn-based play; in turn-based play the
// dispatcher calls it after each action that counts as a turn. It notices new tenths and
// new seconds by itself, so a call that finds neither does nothing; a stall of the loop
// gives one tenth step and one second step, not one for each that passed.
#include <cstdint>

extern int64_t timer_last_tenth;   // the last curr_tenths handled; 0 at start
extern int64_t timer_last_second;  // the last curr_s handled; -1 at start

void plyr_timer();
