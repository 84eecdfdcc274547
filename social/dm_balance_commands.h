#pragma once
// Balance and loot tools: item search, damage rates and loot splits. Each handler reads its
// arguments from the context and answers the sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void cmd_search_names(CommandContext& ctx);         // search
void cmd_measure_damage_rate(CommandContext& ctx);  // dps
void cmd_sweep_peak_damage(CommandContext& ctx);    // peakdps
void cmd_split_pvp_loot(CommandContext& ctx);       // pvplootsplit
