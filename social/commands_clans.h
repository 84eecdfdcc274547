#pragma once
// The clan commands: founding a clan, inviting and joining, expelling and leaving, the
// member list, abdicating, the full name and the tag, ranks and dissolving. The clan list
// (clans.h) reports success or failure; these tell the players and keep the clan tag of
// every online player in step.
#include "social/command_context.h"

void command_create_clan(CommandContext& ctx);
void command_clan_invite(CommandContext& ctx);
void command_join_clan(CommandContext& ctx);
void command_expel_member(CommandContext& ctx);
void command_leave_clan(CommandContext& ctx);
void command_list_clan_members(CommandContext& ctx);
void command_abdicate(CommandContext& ctx);
void command_set_clan_name(CommandContext& ctx);
void command_set_clan_tag(CommandContext& ctx);
void command_set_rank(CommandContext& ctx);
void command_dissolve_clan(CommandContext& ctx);
