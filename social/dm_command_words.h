#pragma once
// The dungeon master's rows in the order the dispatcher tests them, each needing
// dungeon-master mode. Every word is matched exactly: capitals count.
#include <string>

#include "social/command_rows.h"

const CommandRow* dm_command_words_begin();
const CommandRow* dm_command_words_end();
// The first row the word matches; null when none does.
const CommandRow* find_dm_command(const std::string& cmd);
