#pragma once
// Moving players and the dungeon master himself, and following a player. Each handler reads its
// arguments from the context and answers the sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void cmd_send_to_square(CommandContext& ctx);      // send
void cmd_teleport_self(CommandContext& ctx);       // tele
void cmd_teleport_to_player(CommandContext& ctx);  // tp
void cmd_follow_player(CommandContext& ctx);       // follow
