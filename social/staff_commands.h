#pragma once
// The staff's command sets: a word that no player command knows (and after the script hook
// has had it) goes to the game-master set, and then, when the sender is in dungeon-master
// mode (read again, since the game-master set may change it), to the dungeon-master set.
// Each row carries the tier it needs (command_rows.h): the game-master set's rows are for
// game masters and dungeon masters, one of them for dungeon masters only; the dungeon-master
// set's are for dungeon masters. The dispatcher checks the tier before the handler runs, and
// a sender without it is not answered.
//
// The staff words read their arguments with their own reader (staff_arguments.h). The
// game-master set is gm_commands.cpp; the dungeon-master set (dm_dispatch.cpp) logs every
// word and runs it from dm_command_words.cpp.
#include <string>

#include "social/command_context.h"
#include "social/command_rows.h"

void do_gm_command(CommandContext& ctx);
void do_dm_command(CommandContext& ctx);
// The game-master set's row of the word; null when none.
const CommandRow* find_gm_command(const std::string& cmd);
