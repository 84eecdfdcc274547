#pragma once
// The dispatcher's own commands: "sudo" (the super-user account runs a line as a dungeon
// master), "script" and "s" (a line straight to the script hook player_script) and "setdm"
// (dungeon-master mode on or off).
#include "social/command_context.h"

void cmd_run_as_dungeon_master(CommandContext& ctx);       // "sudo"
void cmd_pass_to_scripts(CommandContext& ctx);             // "script", "s"
void cmd_switch_dungeon_master_mode(CommandContext& ctx);  // "setdm"
