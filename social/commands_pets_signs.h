#pragma once
// A player's pet and house: renaming the pet, handing it to another player, writing the sign
// beside his house and switching his door's lock.
#include "social/command_context.h"

void cmd_petname(CommandContext& ctx);
void cmd_pettransfer(CommandContext& ctx);  // pettransfer, transferpet
void cmd_sign(CommandContext& ctx);         // sign, setsign
void cmd_setlock(CommandContext& ctx);
