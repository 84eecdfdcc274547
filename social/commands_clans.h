#pragma once
// The clan commands: founding a clan, inviting and joining, expelling and leaving, the
// member list, abdicating, the full name and the tag, ranks and dissolving. The clan list
// (clans.h) reports success or failure; these tell the players and keep the clan tag of
// every online player in step.
#include "social/command_context.h"

void cmd_found_clan(CommandContext& ctx);                // "createclan", "newclan", "makeclan"
void cmd_invite_to_clan(CommandContext& ctx);            // "claninvite"
void cmd_join_clan(CommandContext& ctx);                 // "join"
void cmd_expel_clan_member(CommandContext& ctx);         // "expelmember"
void cmd_leave_clan(CommandContext& ctx);                // "leaveclan"
void cmd_list_clan_members(CommandContext& ctx);         // "listclanmembers", "lcm"
void cmd_abdicate_clan_leadership(CommandContext& ctx);  // "abdicate"
void cmd_set_clan_name(CommandContext& ctx);             // "setclanname"
void cmd_set_clan_tag(CommandContext& ctx);              // "setclantag"
void cmd_set_clan_rank(CommandContext& ctx);             // "setrank"
void cmd_dissolve_clan(CommandContext& ctx);             // "dissolveclan"
