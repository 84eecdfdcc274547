#pragma once
// Houses: setting up house hooks, evicting an owner and deleting a keg. Each handler reads its
// arguments from the context and answers the sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void cmd_mark_house(CommandContext& ctx);   // sethouse/sh
void cmd_evict_house(CommandContext& ctx);  // evict
void cmd_delete_keg(CommandContext& ctx);   // deletekeg
