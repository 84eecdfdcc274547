#pragma once
// Houses: setting up house hooks, evicting an owner and deleting a keg. Each handler reads its
// arguments from the context and answers the sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void dm_sethouse(CommandContext& ctx);  // sethouse/sh
void dm_evict(CommandContext& ctx);  // evict
void dm_deletekeg(CommandContext& ctx);  // deletekeg
