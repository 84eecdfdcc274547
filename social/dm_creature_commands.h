#pragma once
// Possession and creatures: taking over a creature, renaming and recoding it, owners, alignment,
// pets, size and spawning. Each handler reads its arguments from the context and answers the
// sender; the table of words is dm_command_words.cpp.
#include "social/command_context.h"

void cmd_possess_creature(CommandContext& ctx);          // poss/possess
void cmd_release_creature(CommandContext& ctx);          // r/release
void cmd_rename_possessed(CommandContext& ctx);          // setname/sn
void cmd_set_possessed_owner(CommandContext& ctx);       // setowner/so
void cmd_set_possessed_alignment(CommandContext& ctx);   // setalign/sa
void cmd_set_possessed_body(CommandContext& ctx);        // setcode/sc
void cmd_make_donations_merchant(CommandContext& ctx);   // setdonations
void cmd_make_arena_coin_merchant(CommandContext& ctx);  // setacmerch
void cmd_make_possessed_a_pet(CommandContext& ctx);      // setpet
void cmd_toggle_large(CommandContext& ctx);              // large
void cmd_spawn_creatures(CommandContext& ctx);           // spawn
