#pragma once
// Player administration: killing, pardoning and raising players, their attributes, skills, titles,
// health numbers, races and quests. Each handler reads its arguments from the context and answers
// the sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void dm_kill(CommandContext& ctx);  // kill/k
void dm_genocide(CommandContext& ctx);  // genocide
void dm_pardon(CommandContext& ctx);  // pardon
void dm_rez(CommandContext& ctx);  // rez
void dm_resparty(CommandContext& ctx);  // resparty/partyres
void dm_pvpbar(CommandContext& ctx);  // pvpbar
void dm_setplyrattrib(CommandContext& ctx);  // setplyrattrib/spa
void dm_setplyrskill(CommandContext& ctx);  // setplyrskill/sps
void dm_title(CommandContext& ctx);  // title
void dm_health(CommandContext& ctx);  // h/health
void dm_setrace(CommandContext& ctx);  // sr/setrace
void dm_dq(CommandContext& ctx);  // dq
void dm_raisepet(CommandContext& ctx);  // raisepet/respet
