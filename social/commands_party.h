#pragma once
// The party commands: "invite"/"inv" asks a player in the game to join the sender's party
// (a new one when he has none) for 60 seconds, "accept" takes up such an invitation,
// "leave" leaves the party, "remove" takes another member out of it and "list" names its
// members. The bookkeeping itself is the parties' (parties.h).
#include "social/command_context.h"

void cmd_invite_to_party(CommandContext& ctx);     // "invite", "inv"
void cmd_join_party(CommandContext& ctx);          // "accept"
void cmd_leave_party(CommandContext& ctx);         // "leave"
void cmd_remove_from_party(CommandContext& ctx);   // "remove"
void cmd_list_party_members(CommandContext& ctx);  // "list"
