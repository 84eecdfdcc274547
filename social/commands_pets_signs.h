#pragma once
// A player's pet and house: renaming the pet, handing it to another player, writing the sign
// beside his house and switching his door's lock.
#include "social/command_context.h"

void cmd_rename_pet(CommandContext& ctx);         // "petname"
void cmd_hand_over_pet(CommandContext& ctx);      // "pettransfer", "transferpet"
void cmd_write_house_sign(CommandContext& ctx);   // "sign", "setsign"
void cmd_switch_house_lock(CommandContext& ctx);  // "setlock"
