// PLACEHOLDERS (dm_server_commands.h): the words are logged by the dispatcher and do nothing more.
#include "social/dm_server_commands.h"

// These bodies are empty and their parameter is unnamed, so a call neither reads the context nor
// answers the sender. The dm_ names differ from the cmd_ handlers the header declares, so defining
// both causes no clash.
void dm_sms(CommandContext&) {}
void dm_dm(CommandContext&) {}
void dm_settime(CommandContext&) {}
void dm_setphase(CommandContext&) {}
void dm_reloadconfig(CommandContext&) {}
void dm_reloaditems(CommandContext&) {}
void dm_reloadscripts(CommandContext&) {}
void dm_reloadconv(CommandContext&) {}
void dm_reloadspells(CommandContext&) {}
void dm_lua(CommandContext&) {}
void dm_reloadclans(CommandContext&) {}
void dm_reloadgms(CommandContext&) {}
void dm_shutdown(CommandContext&) {}
void dm_trace(CommandContext&) {}
void dm_pmerchdump(CommandContext&) {}
void dm_merchcleanup(CommandContext&) {}
void dm_date(CommandContext&) {}
void dm_pktdump(CommandContext&) {}
