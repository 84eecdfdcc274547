#include "social/commands_party.h"

#include <string>

#include "common/message_colours.h"
#include "common/net/socket.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/parties.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/view/field_of_view.h"

namespace {

// Seconds a party invitation waits for "accept".
constexpr int PARTY_INVITE_SECONDS = 60;

// The player of that name in the game; -1 (the sender told) when there is none.
int named_player(CommandContext& ctx, const char* usage) {
  const std::string name = next_word(ctx);
  if (name.empty()) {
    send_message(ctx.id, usage);
    return -1;
  }
  const int slot = find_player(name);
  if (slot < 0 || !in_game_player(slot)) {
    send_message(ctx.id, "Player not found!");
    return -1;
  }
  return slot;
}

// Why the sender may not invite the target, in the order the players are told; null when
// he may.
std::string invite_refusal(int sender, Player& p, Player& t) {
  if (p.party_invite_from >= 0 && p.party_invite_from != sender)
    return "You already have a party invitation (which should expire shortly).";
  if (t.party_invite_from >= 0) return t.name + " already has a party invitation (which should expire shortly).";
  if (t.party >= 0) return t.name + " is already in a party!";
  if (t.get_health(HN_RES_SICKNESS) != 0) return "You cannot invite players with resurrection sickness!";
  if (p.get_health(HN_RES_SICKNESS) != 0) return "You cannot form a party when you have have resurrection sickness!";
  if (t.hp < 1) return "You cannot invite dead players!";
  if (p.hp < 1) return "You cannot form a party when you are dead!";
  return "";
}

}  // namespace

void cmd_invite_to_party(CommandContext& ctx) {
  Player& p = ctx.player;
  const int target = named_player(ctx, "Usage: /invite player-name");
  if (target < 0) return;
  if (target == ctx.id) return send_message(ctx.id, "You cannot form a party with yourself!");
  Player& t = player_table[target];
  if (const std::string refusal = invite_refusal(ctx.id, p, t); !refusal.empty()) return send_message(ctx.id, refusal);
  if (count_party_members(ctx.id, true) >= MAX_PARTY_SIZE) return send_message(ctx.id, "Party full!");
  // The inviter's own field holds his own slot while his invitation waits: he may ask
  // again, but nobody else can invite him meanwhile.
  t.party_invite_from = p.party_invite_from = ctx.id;
  t.cooloffs[CO_INVITE] = p.cooloffs[CO_INVITE] = PARTY_INVITE_SECONDS;
  send_message(ctx.id, "You have invited " + t.name + " to join your party!");
  net.sckSend(target, "M %s has invited you to join %s party. Type %c/accept %cto join.", p.name.c_str(),
              p.gender == 'M' ? "his" : "her", COLOUR_LIGHT_GREEN, COLOUR_WHITE);
}

void cmd_join_party(CommandContext& ctx) {
  Player& p = ctx.player;
  const int inviter = p.party_invite_from;
  if (inviter < 0) return send_message(ctx.id, "You don't have an invitation to join a party (or it has expired).");
  if (count_party_members(inviter, true) >= MAX_PARTY_SIZE) return send_message(ctx.id, "Party full!");
  if (!in_game_player(inviter)) return;
  join_party(inviter, ctx.id);
  update_fov(ctx.id);
}

void cmd_leave_party(CommandContext& ctx) {
  Player& p = ctx.player;
  if (p.party < 0) return send_message(ctx.id, "You are not in a party!");
  leave_party(ctx.id);
  send_message(ctx.id, "You are no longer a member of a party.");
  update_fov(ctx.id);
}

void cmd_remove_from_party(CommandContext& ctx) {
  const int target = named_player(ctx, "Usage: /remove player-name");
  if (target < 0) return;
  // Only a member who really left is told to drop his party panel: a stranger's client
  // would otherwise forget a party the server still counts him in.
  const bool was_member = same_party(ctx.id, target);
  remove_from_party(ctx.id, target);
  if (was_member && !same_party(ctx.id, target)) net.sckSend(target, "p 2 0");
}

void cmd_list_party_members(CommandContext& ctx) { list_party_members(ctx.id); }
