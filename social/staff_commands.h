#pragma once
// The staff's command sets: a word that no player command knows (and after the script hook
// has had it) goes to the game-master set when the sender is a game master or in
// dungeon-master mode, and then to the dungeon-master set when he is in dungeon-master
// mode (read again, since the game-master set may change it). Both read the same argument
// stream as the dispatcher.
//
// PLACEHOLDERS (staff_commands_placeholders.cpp): neither set knows a word yet.
#include "social/command_context.h"

void do_gm_command(CommandContext& ctx);
void do_dm_command(CommandContext& ctx);
