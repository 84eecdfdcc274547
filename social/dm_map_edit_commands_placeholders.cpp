// PLACEHOLDERS (dm_map_edit_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_map_edit_commands.h"

void dm_terraform(CommandContext&) {}
void dm_settile(CommandContext&) {}
void dm_ptu(CommandContext&) {}
void dm_addfeat(CommandContext&) {}
void dm_featval(CommandContext&) {}
void dm_feattext(CommandContext&) {}
void dm_delfeat(CommandContext&) {}
void dm_feat(CommandContext&) {}
void dm_addsign(CommandContext&) {}
void dm_drop(CommandContext&) {}
void dm_io(CommandContext&) {}
void dm_dp(CommandContext&) {}
void dm_bless(CommandContext&) {}
void dm_dumpgood(CommandContext&) {}
