// Whether the game is turn-based or single-player, read from the configurations on every
// call. Apart from program_kind: the log asks which program it writes for, and the
// configuration writes its failures to the log, so the program's kind must not reach the
// configuration.
#include "common/config.h"
#include "common/program.h"

bool is_turn_based() { return common_config.get_int("turn_based") != 0; }

bool is_single_player() { return is_turn_based() || server_config.is_true("single_player"); }
