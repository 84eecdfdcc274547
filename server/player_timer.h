#pragma once
// The per-player timer: regeneration, hunger, drowning, status countdowns, idle and
// link-dead removal, the staff shutdown countdown. The main loop runs it on every pass
// outside turn-based play.
//
// PLACEHOLDER (player_timer_placeholder.cpp): not built yet; it does nothing.
void plyr_timer();
