#pragma once
// Talk commands: an emote ("me"), a line on one of the four chat channels ("g" global, "p"
// party, "c" clan, "t" trade), and the switches by which a player stops or starts hearing
// the global and trade channels ("global", "tradechan").
#include "social/command_context.h"

void cmd_emote(CommandContext& ctx);                  // "me"
void cmd_say_on_global_channel(CommandContext& ctx);  // "g"
void cmd_say_to_party(CommandContext& ctx);           // "p"
void cmd_say_to_clan(CommandContext& ctx);            // "c"
void cmd_say_on_trade_channel(CommandContext& ctx);   // "t"
void cmd_switch_global_channel(CommandContext& ctx);  // "global"
void cmd_switch_trade_channel(CommandContext& ctx);   // "tradechan"
