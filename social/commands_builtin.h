#pragma once
// The dispatcher's own commands: "sudo" (the super-user account runs a line as a dungeon
// master), "script" and "s" (a line straight to the script hook player_script) and "setdm"
// (dungeon-master mode on or off).
#include "social/command_context.h"

void command_sudo(CommandContext& ctx);
void command_script(CommandContext& ctx);
void command_setdm(CommandContext& ctx);
