#pragma once
// The dungeon master's words in the order the dispatcher tests them, each with its handler.
// Every word is matched exactly: capitals count. A family of commands that is not built yet
// keeps its words in the table on its placeholder handlers (see each family's header), so
// that the word is logged like every other and does nothing more.
#include <string>

#include "social/command_context.h"
#include "social/command_words.h"

const CommandWord* dm_command_words_begin();
const CommandWord* dm_command_words_end();
// The handler of the first entry the word matches; null when none does.
CommandHandler find_dm_command(const std::string& cmd);
