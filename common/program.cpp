#include "common/program.h"

#include "common/config.h"

int program_kind = 0;

bool is_turn_based() { return common_config.get_int("turn_based") != 0; }

bool is_single_player() { return is_turn_based() || server_config.is_true("single_player"); }
