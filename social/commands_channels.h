#pragma once
// Talk commands: an emote ("me"), a line on one of the four chat channels ("g" global, "p"
// party, "c" clan, "t" trade), and the switches by which a player stops or starts hearing
// the global and trade channels ("global", "tradechan").
#include "social/command_context.h"

void command_me(CommandContext& ctx);
void command_global_chat(CommandContext& ctx);
void command_party_chat(CommandContext& ctx);
void command_clan_chat(CommandContext& ctx);
void command_trade_chat(CommandContext& ctx);
void command_global(CommandContext& ctx);
void command_tradechan(CommandContext& ctx);
