#pragma once
// The quest reports: the quests a player has taken ("aq"), finished ("cq") or both ("q"),
// read from his quest tokens, and the targets of the kill quests he is on ("killtargets").
#include "social/command_context.h"

void command_quest_list(CommandContext& ctx);  // "cq", "aq" and "q"
void command_killtargets(CommandContext& ctx);
