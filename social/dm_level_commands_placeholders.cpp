// PLACEHOLDERS (dm_level_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_level_commands.h"

void dm_unloadmap(CommandContext&) {}
void dm_reloadmap(CommandContext&) {}
void dm_loadmap(CommandContext&) {}
void dm_lockmap(CommandContext&) {}
void dm_unlockmap(CommandContext&) {}
void dm_unloadallmaps(CommandContext&) {}
void dm_loadedmaps(CommandContext&) {}
void dm_templevel(CommandContext&) {}
void dm_region(CommandContext&) {}
void dm_reveal(CommandContext&) {}
void dm_resetmm(CommandContext&) {}
