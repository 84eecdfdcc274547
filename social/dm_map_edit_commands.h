#pragma once
// Map editing: tiles, features, signs, piles and furniture on the dungeon master's level. Each
// handler reads its arguments from the context and answers the sender; the table of words is
// dm_command_words.cpp. Tiles: dm_tile_edits.cpp; features and signs: dm_feature_edits.cpp;
// the square's pile and the good creatures: dm_pile_edits.cpp.
#include "social/command_context.h"

void cmd_fill_tiles(CommandContext& ctx);           // terraform/tf
void cmd_set_tile(CommandContext& ctx);             // st/settile
void cmd_set_tile_override(CommandContext& ctx);    // ptu/stu/tu
void cmd_add_feature(CommandContext& ctx);          // addfeat/af
void cmd_set_feature_value(CommandContext& ctx);    // featval/fv
void cmd_set_feature_text(CommandContext& ctx);     // feattext/ft
void cmd_delete_feature(CommandContext& ctx);       // delfeat/df
void cmd_show_feature(CommandContext& ctx);         // feat/f
void cmd_add_sign(CommandContext& ctx);             // addsign
void cmd_drop_item(CommandContext& ctx);            // drop/d/dfurn
void cmd_set_pile_owner(CommandContext& ctx);       // io
void cmd_destroy_pile(CommandContext& ctx);         // dp
void cmd_bless_pile(CommandContext& ctx);           // bless
void cmd_list_good_creatures(CommandContext& ctx);  // dumpgood
