#pragma once
// The equipment commands: naming a worn item with a certificate of the shoppe (the word
// "name" and a slot word, e.g. "nameweapon"), the glow of a named weapon, and exchanging the
// items of the two hands.
#include "social/command_context.h"

void cmd_name_worn_item(CommandContext& ctx);      // "name" followed by a slot word
void cmd_hint_item_naming(CommandContext& ctx);    // "name"
void cmd_toggle_weapon_glow(CommandContext& ctx);  // "glowtoggle", "toggleglow"
void cmd_swap_hands(CommandContext& ctx);          // "swap"
