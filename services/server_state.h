#pragma once
// Server-wide state that start-up sets and the rest of the server reads: the stop switch,
// the local mode, the clock base, and the per-slot tables that are not part of the player
// record.
#include <cstdint>
#include <string>

#include "common/items/item_list.h"
#include "world/creatures/health.h"
#include "world/view/pending_lines.h"  // pending_player_lines

// The main loop runs while this is 0. Set by a trapped signal (through myexit), by the loop
// itself when a local server has become empty, and by staff shutdowns; nothing clears it.
extern int quit_flag;
// Started with "local": stop once the last connected player has gone.
extern bool exit_when_empty;
// Set by a staff command: stop once nobody is in the game any more.
extern bool shutdown_when_empty;
// Seconds left of a staff shutdown countdown; negative when none runs (0: the server stops
// on the next second). Only staff may log in while it runs.
extern int shutdown_countdown;
// A countdown is announced (by the staff command that sets it, then every ten seconds)
// only below this many seconds; a longer one runs silently until then.
constexpr int SHUTDOWN_ANNOUNCED_BELOW = 600;
// The countdown announces a restart rather than a shutdown.
extern bool restart_pending;
// Every received line is logged (a staff switch).
extern bool pktdump_on;
// The slot of the dungeon master who follows another player around; -1 when none.
extern int following_dm;
// platform::now_ms() at start-up, or 0 in a turn-based game; the server clock counts from it.
extern int64_t start_clock;

// The goods each player has put up in a player-to-player trade.
extern ItemList trade_baskets[MAX_PLAYERS];
