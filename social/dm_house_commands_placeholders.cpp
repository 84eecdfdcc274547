// PLACEHOLDERS (dm_house_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_house_commands.h"

void dm_sethouse(CommandContext&) {}
void dm_evict(CommandContext&) {}
void dm_deletekeg(CommandContext&) {}
