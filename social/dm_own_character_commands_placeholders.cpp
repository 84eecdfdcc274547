// PLACEHOLDERS (dm_own_character_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_own_character_commands.h"

// Defines free functions with empty bodies, each returning at once without reading its context,
// changing state or answering the sender. Their dm_ names differ from the cmd_ handlers the
// included header declares, so none of them defines one of those handlers, and the two sets can be
// linked together.
void dm_die(CommandContext&) {}
void dm_invis(CommandContext&) {}
void dm_showhealth(CommandContext&) {}
void dm_buff(CommandContext&) {}
void dm_setperk(CommandContext&) {}
void dm_rh(CommandContext&) {}
void dm_slots(CommandContext&) {}
void dm_wolf(CommandContext&) {}
void dm_learnallspells(CommandContext&) {}
void dm_learnspell(CommandContext&) {}
void dm_unlearnspell(CommandContext&) {}
void dm_setstat(CommandContext&) {}
void dm_setstats(CommandContext&) {}
void dm_evolve(CommandContext&) {}
void dm_unloadpet(CommandContext&) {}
void dm_loadpet(CommandContext&) {}
void dm_swappet(CommandContext&) {}
void dm_makeitem(CommandContext&) {}
void dm_ra(CommandContext&) {}
void dm_delinv(CommandContext&) {}
void dm_si(CommandContext&) {}
void dm_testcurse(CommandContext&) {}
void dm_event(CommandContext&) {}
void dm_steal(CommandContext&) {}
