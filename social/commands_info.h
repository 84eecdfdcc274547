#pragma once
// The information commands: who is online (in more detail for staff), the titles a player
// may choose, achievements, criminal time, buffs, collected ears and perks. They only
// report; the achievements hook may do what the scripts like.
#include "social/command_context.h"

void command_who(CommandContext& ctx);  // "who", "w" and "wc" (clan members only)
void command_titles(CommandContext& ctx);
void command_eggs(CommandContext& ctx);
void command_crimtime(CommandContext& ctx);
void command_buffs(CommandContext& ctx);
void command_ears(CommandContext& ctx);
void command_perks(CommandContext& ctx);
