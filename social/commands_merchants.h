#pragma once
// The owner's words for his merchants and containers: collecting the takings, pricing,
// reordering, renaming, removing, and moving a container.
#include "social/command_context.h"

void cmd_collect_merchant_takings(CommandContext& ctx);    // "withdraw"
void cmd_price_merchant_item(CommandContext& ctx);         // "sp"
void cmd_price_newest_merchant_item(CommandContext& ctx);  // "setprice"
void cmd_rearrange_stock(CommandContext& ctx);             // "rearrange", "sort"
void cmd_rename_merchant(CommandContext& ctx);             // "merchname", "chestname"
void cmd_remove_merchant(CommandContext& ctx);             // "merchremove"
void cmd_remove_container(CommandContext& ctx);            // "removecontainer"
void cmd_move_container(CommandContext& ctx);              // "movecontainer"
