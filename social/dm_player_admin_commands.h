#pragma once
// Player administration: killing, pardoning and raising players, their attributes, skills, titles,
// health numbers, races and quests. Each handler reads its arguments from the context and answers
// the sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void cmd_kill_target(CommandContext& ctx);           // kill/k
void cmd_kill_all_players(CommandContext& ctx);      // genocide
void cmd_pardon_criminal(CommandContext& ctx);       // pardon
void cmd_resurrect_player(CommandContext& ctx);      // rez
void cmd_resurrect_party(CommandContext& ctx);       // resparty/partyres
void cmd_bar_from_pvp(CommandContext& ctx);          // pvpbar
void cmd_set_player_attribute(CommandContext& ctx);  // setplyrattrib/spa
void cmd_set_player_skill(CommandContext& ctx);      // setplyrskill/sps
void cmd_add_player_title(CommandContext& ctx);      // title
void cmd_set_status_value(CommandContext& ctx);      // h/health
void cmd_set_player_race(CommandContext& ctx);       // sr/setrace
void cmd_delete_quest_tokens(CommandContext& ctx);   // dq
void cmd_raise_players_pet(CommandContext& ctx);     // raisepet/respet
