#pragma once
// The player commands' words in the order the dispatcher tests them, each with its handler.
// Every word is matched exactly (capitals count) but one: the item-naming word, which is
// "name" followed by the slot ("name1", "namering"...), written "name<slot>" in the table.
#include <string>

#include "social/command_context.h"

struct CommandWord {
  const char* word;
  CommandHandler handler;
};

// The table, in its order.
const CommandWord* command_words_begin();
const CommandWord* command_words_end();
// The handler of the first entry the word matches; null when none does.
CommandHandler find_command(const std::string& cmd);
