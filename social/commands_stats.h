#pragma once
// The stat commands: capping a base stat so that it rises no further, and spreading the
// three base stats anew: the free remort once per character at the configured level, and
// the two paid re-specialisations.
#include "social/command_context.h"

void cmd_cap_stat(CommandContext& ctx);                   // "limitstat"
void cmd_remort(CommandContext& ctx);                     // "remort"
void cmd_respread_stats(CommandContext& ctx);             // "respec"
void cmd_respread_stats_for_levels(CommandContext& ctx);  // "respec2"
