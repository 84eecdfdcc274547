#pragma once
// Moving players and the dungeon master himself, and following a player. Each handler reads its
// arguments from the context and answers the sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void dm_send(CommandContext& ctx);  // send
void dm_tele(CommandContext& ctx);  // tele
void dm_tp(CommandContext& ctx);  // tp
void dm_follow(CommandContext& ctx);  // follow
