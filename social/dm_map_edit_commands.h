#pragma once
// Map editing: tiles, features, signs, piles and furniture on the dungeon master's level. Each
// handler reads its arguments from the context and answers the sender; the table of words is
// dm_command_words.cpp. Tiles: dm_tile_edits.cpp; features and signs: dm_feature_edits.cpp;
// the square's pile and the good creatures: dm_pile_edits.cpp.
#include "social/command_context.h"

void dm_terraform(CommandContext& ctx);  // terraform/tf
void dm_settile(CommandContext& ctx);  // st/settile
void dm_ptu(CommandContext& ctx);  // ptu/stu/tu
void dm_addfeat(CommandContext& ctx);  // addfeat/af
void dm_featval(CommandContext& ctx);  // featval/fv
void dm_feattext(CommandContext& ctx);  // feattext/ft
void dm_delfeat(CommandContext& ctx);  // delfeat/df
void dm_feat(CommandContext& ctx);  // feat/f
void dm_addsign(CommandContext& ctx);  // addsign
void dm_drop(CommandContext& ctx);  // drop/d/dfurn
void dm_io(CommandContext& ctx);  // io
void dm_dp(CommandContext& ctx);  // dp
void dm_bless(CommandContext& ctx);  // bless
void dm_dumpgood(CommandContext& ctx);  // dumpgood
