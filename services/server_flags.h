#pragma once
// The rule switches the server reads from its configuration at start-up (and again on a
// staff command), and the two questions about the kind of game it runs.
#include "common/program.h"

// The highest character level; 0 when the configuration sets none.
extern int max_level;

// Reads permanent_death, player_levels, disable_level_req and enforced_pvp (each can only
// switch its flag on), max_level and enforced_pvp_min_level (always overwritten),
// stat_value (kept unless non-zero) and the trace switch.
void load_server_flags();

// is_turn_based and is_single_player live with the program kind (common/program.h): the
// world's level files ask them too.
