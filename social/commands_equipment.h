#pragma once
// The equipment commands: naming a worn item with a certificate of the shoppe (the word
// "name" and a slot word, e.g. "nameweapon"), the glow of a named weapon, and exchanging the
// items of the two hands.
#include "social/command_context.h"

void command_name_slot(CommandContext& ctx);  // "name" followed by a slot word
void command_name(CommandContext& ctx);       // "name" alone
void command_glowtoggle(CommandContext& ctx);  // "glowtoggle", "toggleglow"
void command_swap(CommandContext& ctx);
