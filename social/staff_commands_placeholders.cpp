// PLACEHOLDER until the game-master commands exist (staff_commands.h): no word is known.
#include "social/staff_commands.h"

void do_gm_command(CommandContext&) {}
