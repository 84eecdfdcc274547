#pragma once
// The party commands: "invite"/"inv" asks a player in the game to join the sender's party
// (a new one when he has none) for 60 seconds, "accept" takes up such an invitation,
// "leave" leaves the party, "remove" takes another member out of it and "list" names its
// members. The bookkeeping itself is the parties' (parties.h).
#include "social/command_context.h"

void command_invite(CommandContext& ctx);
void command_accept(CommandContext& ctx);
void command_leave(CommandContext& ctx);
void command_remove(CommandContext& ctx);
void command_list(CommandContext& ctx);
