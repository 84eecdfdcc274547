#pragma once
// The owner's words for his merchants and containers: collecting the takings, pricing,
// reordering, renaming, removing, and moving a container.
#include "social/command_context.h"

void cmd_withdraw(CommandContext& ctx);
void cmd_sp(CommandContext& ctx);
void cmd_setprice(CommandContext& ctx);
void cmd_rearrange(CommandContext& ctx);        // rearrange, sort
void cmd_merchname(CommandContext& ctx);        // merchname, chestname
void cmd_merchremove(CommandContext& ctx);
void cmd_removecontainer(CommandContext& ctx);
void cmd_movecontainer(CommandContext& ctx);
