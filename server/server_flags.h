#pragma once
// The rule switches the server reads from its configuration at start-up (and again on a
// staff command), and the two questions about the kind of game it runs.

// The highest character level; 0 when the configuration sets none.
extern int max_level;

// Reads permanent_death, player_levels, disable_level_req and enforced_pvp (each can only
// switch its flag on), max_level and enforced_pvp_min_level (always overwritten),
// stat_value (kept unless non-zero) and the trace switch.
void load_server_flags();

// The shared configuration's turn_based: the clock moves only with the player's actions.
bool is_turn_based();
// Turn-based, or the server configuration's single_player: only player slot 0 is served.
bool is_single_player();
