// PLACEHOLDERS (dm_player_admin_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_player_admin_commands.h"

void dm_kill(CommandContext&) {}
void dm_genocide(CommandContext&) {}
void dm_pardon(CommandContext&) {}
void dm_rez(CommandContext&) {}
void dm_resparty(CommandContext&) {}
void dm_pvpbar(CommandContext&) {}
void dm_setplyrattrib(CommandContext&) {}
void dm_setplyrskill(CommandContext&) {}
void dm_title(CommandContext&) {}
void dm_health(CommandContext&) {}
void dm_setrace(CommandContext&) {}
void dm_dq(CommandContext&) {}
void dm_raisepet(CommandContext&) {}
