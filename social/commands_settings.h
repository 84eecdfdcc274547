#pragma once
// The character setting commands a player changes his own character with: the level he is
// bound to, the title he shows, taking part in player-versus-player combat or living off the
// land, picking up while searching and showing his weapons.
#include "social/command_context.h"

void cmd_bind_to_level(CommandContext& ctx);               // "bind"
void cmd_choose_title(CommandContext& ctx);                // "settitle"
void cmd_add_custom_title(CommandContext& ctx);            // "customtitle"
void cmd_switch_pvp(CommandContext& ctx);                  // "pvp"
void cmd_switch_living_off_the_land(CommandContext& ctx);  // "lotl"
void cmd_switch_auto_pickup(CommandContext& ctx);          // "autopickup", "ap"
void cmd_toggle_weapon_display(CommandContext& ctx);       // "arms", "weapons"
