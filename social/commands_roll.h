#pragma once
// "roll": a public roll of a hundred-sided die, seen by the players on the roller's level
// who stand near him or share his party.
#include "social/command_context.h"

void cmd_roll_die(CommandContext& ctx);  // "roll"
