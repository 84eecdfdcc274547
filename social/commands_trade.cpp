#include "social/commands_trade.h"

#include <string>

#include "actions/deliveries.h"
#include "common/message_colours.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/server_state.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

// Seconds a trade offer waits for "taccept"; squares apart the two may stand at the offer.
constexpr int TRADE_INVITE_SECONDS = 60;
constexpr int TRADE_REACH = 3;

const std::string IN_A_TRADE = "You are already in a trade! Use /tcancel to cancel it.";
const std::string PARTNER_GONE = "The trade has been cancelled as the other party logged off!";

bool trading(Player& p) { return p.get_health(HN_TRADING) != 0; }

// The player's basket goes to `to`, and is empty afterwards.
void hand_over(int from, int to, bool quiet) {
  give_trade_items(from, to, quiet);
  trade_baskets[from].clear();
}

// The slot in the game of the player of that name; -1 when none.
int slot_named(const std::string& name) {
  const int slot = name.empty() ? -1 : get_player_id_from_name(name);
  return in_game_player(slot) ? slot : -1;
}

// The player's partner when he is still in this very trade; -1 otherwise. A partner who
// left and came back may be trading with somebody else by now, and that trade is not
// this one's to end or to hand over.
int partner_of(const Player& p) {
  const int partner = slot_named(p.trade_partner);
  if (partner < 0) return -1;
  Player& q = player_table[partner];
  return trading(q) && q.trade_partner == p.name ? partner : -1;
}

// The dead neither give nor receive in a trade.
std::string dead_partner(const Player& t) { return t.name + " cannot trade while dead!"; }

// Why the sender may not offer the target a trade, in the order the sender is told.
std::string offer_refusal(const Player& p, Player& t) {
  if (t.hp <= 0) return dead_partner(t);
  if (!within_range(p.x, p.y, p.map_level, t.x, t.y, t.map_level, TRADE_REACH))
    return "You are not close enough to " + t.name + " to trade with them!";
  if (!p.trade_partner.empty()) return "You are already trading with " + p.trade_partner + "!";
  if (p.cooloffs[CO_TRADE] != 0) return "You have already sent a trade invite recently - it will expire within 60 seconds.";
  if (t.perks[PERK_LOTL]) return t.name + " is living off the land and cannot be traded with!";
  if (t.cooloffs[CO_TRADE] != 0)
    return t.name + " has already been sent a trade invite recently - it will expire within 60 seconds.";
  if (trading(t)) return t.name + " is currently in a trade with someone else.";
  return "";
}

std::string trading_now_text(const std::string& other) {
  return "You are now trading with " + other + " ... drop items on the ground to offer them as part of your trade! Type " +
         COLOUR_LIGHT_GREEN + "/dotrade" + COLOUR_WHITE + " when you are done offering items. Type " +
         COLOUR_LIGHT_GREEN + "/tcancel" + COLOUR_WHITE + " at any time to abort the trade.";
}

}  // namespace

void cmd_offer_trade(CommandContext& ctx) {
  Player& p = ctx.player;
  if (trading(p)) return send_message(ctx.id, IN_A_TRADE);
  if (p.perks[PERK_LOTL]) return send_message(ctx.id, "Not when living off the land!");
  const std::string name = next_word(ctx);
  if (name.empty()) return send_message(ctx.id, "Please specify someone to trade with!");
  const int target = slot_named(name);
  if (target < 0) return send_message(ctx.id, name + " not found!");
  if (target == ctx.id) return send_message(ctx.id, "You can't trade with yourself!");
  Player& t = player_table[target];
  if (const std::string refusal = offer_refusal(p, t); !refusal.empty()) return send_message(ctx.id, refusal);
  send_message(target, p.name + " would like to trade with you. Type " + COLOUR_LIGHT_GREEN + "/taccept " +
                           COLOUR_WHITE + "to enter into a trade with " + p.name + ".");
  p.cooloffs[CO_TRADE] = t.cooloffs[CO_TRADE] = TRADE_INVITE_SECONDS;
  t.trade_request = p.name;
  send_message(ctx.id, "A message has been sent to " + t.name + " with your trade request.");
}

void cmd_accept_trade(CommandContext& ctx) {
  Player& p = ctx.player;
  if (p.cooloffs[CO_TRADE] == 0 || p.trade_request.empty())
    return send_message(ctx.id, "You have no active trade invitations to accept!");
  // Either side already trading keeps his basket: emptying it would destroy the goods
  // he offers in that other trade.
  if (trading(p)) return send_message(ctx.id, IN_A_TRADE);
  trade_baskets[ctx.id].clear();
  const int inviter = slot_named(p.trade_request);
  if (inviter < 0) {
    send_message(ctx.id, PARTNER_GONE);
    return end_trade(ctx.id, -1);
  }
  Player& q = player_table[inviter];
  if (q.hp <= 0) return send_message(ctx.id, dead_partner(q));
  if (trading(q)) return send_message(ctx.id, q.name + " is currently in a trade with someone else.");
  trade_baskets[inviter].clear();
  p.set_health(HN_TRADING, -1);
  q.set_health(HN_TRADING, -1);
  send_message(ctx.id, trading_now_text(q.name));
  send_message(inviter, trading_now_text(p.name));
  p.trade_ready = q.trade_ready = false;
  p.trade_partner = q.name;
  q.trade_partner = p.name;
  p.cooloffs[CO_TRADE] = q.cooloffs[CO_TRADE] = 0;
}

void cmd_cancel_trade(CommandContext& ctx) {
  Player& p = ctx.player;
  if (!trading(p)) return send_message(ctx.id, "You are not currently in a trade!");
  hand_over(ctx.id, ctx.id, true);
  send_message(ctx.id, "Trade cancelled!");
  const int partner = partner_of(p);
  if (partner >= 0) {
    send_message(partner, "Trade cancelled!");
    hand_over(partner, partner, true);
  }
  end_trade(ctx.id, partner);
}

void cmd_confirm_trade(CommandContext& ctx) {
  Player& p = ctx.player;
  if (!trading(p)) return send_message(ctx.id, "You are currently not active in a trade!");
  const int partner = partner_of(p);
  if (partner < 0) {
    p.trade_ready = true;
    send_message(ctx.id, PARTNER_GONE);
    end_trade(ctx.id, -1);
    return hand_over(ctx.id, ctx.id, true);
  }
  Player& q = player_table[partner];
  // A partner who died since he was ready receives nothing until he lives again, nor one
  // put in the stocks since.
  if (q.hp <= 0) return send_message(ctx.id, dead_partner(q));
  if (q.get_health(HN_IN_STOCKS) != 0) return send_message(ctx.id, q.name + " is held in the stocks and cannot trade!");
  p.trade_ready = true;
  if (!q.trade_ready) return send_message(ctx.id, "The trade will proceed when the other party is ready.");
  hand_over(ctx.id, partner, false);
  hand_over(partner, ctx.id, false);
  send_message(ctx.id, "Trade complete.");
  send_message(partner, "Trade complete.");
  end_trade(ctx.id, partner);
  p.picked_up_items = q.picked_up_items = true;
}
