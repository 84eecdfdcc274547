// PLACEHOLDERS until the staff commands exist (staff_commands.h): no word is known.
#include "social/staff_commands.h"

void do_gm_command(CommandContext&) {}
void do_dm_command(CommandContext&) {}
