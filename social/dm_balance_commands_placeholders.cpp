// PLACEHOLDERS (dm_balance_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_balance_commands.h"

void dm_search(CommandContext&) {}
void dm_dps(CommandContext&) {}
void dm_peakdps(CommandContext&) {}
void dm_pvplootsplit(CommandContext&) {}
