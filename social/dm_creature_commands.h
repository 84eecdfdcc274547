#pragma once
// Possession and creatures: taking over a creature, renaming and recoding it, owners, alignment,
// pets, size and spawning. Each handler reads its arguments from the context and answers the
// sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void dm_possess(CommandContext& ctx);  // poss/possess
void dm_release(CommandContext& ctx);  // r/release
void dm_setname(CommandContext& ctx);  // setname/sn
void dm_setowner(CommandContext& ctx);  // setowner/so
void dm_setalign(CommandContext& ctx);  // setalign/sa
void dm_setcode(CommandContext& ctx);  // setcode/sc
void dm_setdonations(CommandContext& ctx);  // setdonations
void dm_setacmerch(CommandContext& ctx);  // setacmerch
void dm_setpet(CommandContext& ctx);  // setpet
void dm_large(CommandContext& ctx);  // large
void dm_spawn(CommandContext& ctx);  // spawn
