// PLACEHOLDERS (dm_creature_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_creature_commands.h"

void dm_possess(CommandContext&) {}
void dm_release(CommandContext&) {}
void dm_setname(CommandContext&) {}
void dm_setowner(CommandContext&) {}
void dm_setalign(CommandContext&) {}
void dm_setcode(CommandContext&) {}
void dm_setdonations(CommandContext&) {}
void dm_setacmerch(CommandContext&) {}
void dm_setpet(CommandContext&) {}
void dm_large(CommandContext&) {}
void dm_spawn(CommandContext&) {}
