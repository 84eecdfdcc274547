#pragma once
// Balance and loot tools: item search, damage rates and loot splits. Each handler reads its
// arguments from the context and answers the sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void dm_search(CommandContext& ctx);  // search
void dm_dps(CommandContext& ctx);  // dps
void dm_peakdps(CommandContext& ctx);  // peakdps
void dm_pvplootsplit(CommandContext& ctx);  // pvplootsplit
