#pragma once
// The quest reports: the quests a player has taken ("aq"), finished ("cq") or both ("q"),
// read from his quest tokens, and the targets of the kill quests he is on ("killtargets").
#include "social/command_context.h"

void cmd_show_quests(CommandContext& ctx);        // "cq", "aq", "q"
void cmd_list_kill_targets(CommandContext& ctx);  // "killtargets"
