#pragma once
// The character setting commands a player changes his own character with: the level he is
// bound to, the title he shows, taking part in player-versus-player combat or living off the
// land, picking up while searching and showing his weapons.
#include "social/command_context.h"

void command_bind(CommandContext& ctx);
void command_settitle(CommandContext& ctx);
void command_customtitle(CommandContext& ctx);
void command_pvp(CommandContext& ctx);
void command_lotl(CommandContext& ctx);
void command_autopickup(CommandContext& ctx);  // "autopickup", "ap"
void command_arms(CommandContext& ctx);        // "arms", "weapons"
