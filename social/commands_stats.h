#pragma once
// The stat commands: capping a base stat so that it rises no further, and spreading the
// three base stats anew: the free remort once per character at the configured level, and
// the two paid re-specialisations.
#include "social/command_context.h"

void command_limitstat(CommandContext& ctx);
void command_remort(CommandContext& ctx);
void command_respec(CommandContext& ctx);
void command_respec2(CommandContext& ctx);
