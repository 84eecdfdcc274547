// PLACEHOLDERS (dm_movement_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_movement_commands.h"

void dm_send(CommandContext&) {}
void dm_tele(CommandContext&) {}
void dm_tp(CommandContext&) {}
void dm_follow(CommandContext&) {}
