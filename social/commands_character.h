#pragma once
// The commands that change the character as a whole: coming back to life after death,
// deleting the character for good, sending adamantium coins to the account's delivery
// queue, and changing race on the test server.
#include "social/command_context.h"

void command_res(CommandContext& ctx);
void command_delete(CommandContext& ctx);
void command_sendcoins(CommandContext& ctx);
void command_race(CommandContext& ctx);
