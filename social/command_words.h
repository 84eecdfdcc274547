#pragma once
// The player commands' rows in the order the dispatcher tests them. Every word is matched
// exactly (capitals count) but one: the item-naming word, which is "name" followed by the
// slot ("name1", "namering"...), written "name<slot>" in the table.
#include <string>

#include "social/command_rows.h"

// The table, in its order.
const CommandRow* command_words_begin();
const CommandRow* command_words_end();
// The first row the word matches; null when none does.
const CommandRow* find_command(const std::string& cmd);
