#pragma once
// The staff's command sets: a word that no player command knows (and after the script hook
// has had it) goes to the game-master set when the sender is a game master or in
// dungeon-master mode, and then to the dungeon-master set when he is in dungeon-master
// mode (read again, since the game-master set may change it). Both read the same argument
// stream as the dispatcher.
//
// The game-master set is gm_commands.cpp; the dungeon-master set (dm_dispatch.cpp) logs
// every word and runs it from dm_command_words.cpp.
#include "social/command_context.h"

void do_gm_command(CommandContext& ctx);
void do_dm_command(CommandContext& ctx);
