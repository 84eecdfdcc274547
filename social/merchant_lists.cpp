// The merchant's lists: who may open which merchant, the buy list with its quantities and
// prices, the sell terms, and the trade a list opens.
#include "social/merchant_lists.h"

#include <string>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "rules/deaths.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "social/merchant_list_lines.h"
#include "social/merchant_visit.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

// Every list stops here; a magic shop shows only its newest entries.
constexpr int MOST_LISTED = 2000;
constexpr int MOST_LISTED_MAGIC = 50;
// The "u:" entries are sent in messages of just over this many characters.
constexpr size_t LIST_MESSAGE_CHARS = 1000;
constexpr int LESSON_PRICE_STEP = 250;
const Item GOLD(BASE_GOLD_COINS);

// The quantity the list shows for an entry.
int shown_quantity(int kind, const item_list_node& n) {
  if (kind == MERCH_MAGIC || kind == MERCH_PLAYER_MERCHANT) return n.quantity;
  if (kind == MERCH_HEALING || kind == MERCH_TRAINER || kind == MERCH_ABILITY_TRAINER) return 1;
  return -1;
}

// The price the list shows: a lesson costs more the more the player knows of its skill.
int shown_price(const MerchantVisit& v, const item_list_node& n, bool dm_view) {
  if (get_base_code(n.item) == BASE_TRAINING) {
    if (v.merchant->merch_currency != BASE_GOLD_COINS) return 1;
    const int whole = static_cast<int>(v.player->get_raw_skill(get_modifier(n.item)));
    return (whole + 1) * LESSON_PRICE_STEP;
  }
  return dm_view ? -1 : n.slot;
}

// The currency and the tokens are the owner's takings: only he, a chest's user and a
// magic shop's customers see them.
bool shows_takings(const MerchantVisit& v) {
  return (v.kind == MERCH_PLAYER_MERCHANT && v.is_owner()) || v.merchant->container || v.kind == MERCH_MAGIC;
}

bool passed_over(const ListView& view, const item_list_node& n) {
  return !view.takings && (n.item == view.currency || n.item == BASE_MERCHANT_TOKEN);
}

ListView view_of(const MerchantVisit& v, bool dm_view) {
  ListView view;
  view.kind = v.kind;
  view.dm_view = dm_view;
  view.hide_free = v.kind == MERCH_PLAYER_MERCHANT && !v.merchant->container && !v.is_owner();
  view.takings = shows_takings(v);
  view.currency = v.merchant->merch_currency;
  return view;
}

// The "u:" entries in messages of about a thousand characters. `keepable` is cleared when
// a price depends on the player (a lesson's on his skill).
ListLines make_lines(const MerchantVisit& v, const ListView& view, bool& keepable) {
  const Monster& m = *v.merchant;
  const bool magic = v.kind == MERCH_MAGIC;
  const int most = magic ? MOST_LISTED_MAGIC : MOST_LISTED;
  ListLines lines;
  std::string pending;
  const item_list_node* n = magic ? m.inventory->get_last() : m.inventory->head;
  for (; n && lines.counted < most; n = magic ? n->prev : n->next) {
    if (passed_over(view, *n)) continue;
    ++lines.counted;
    if (get_base_code(n->item) == BASE_TRAINING) keepable = false;
    const int price = shown_price(v, *n, view.dm_view);
    if (price == 0 && view.hide_free) continue;
    pending += "u:";
    pending += n->item.str();
    pending += ' ';
    pending += std::to_string(shown_quantity(v.kind, *n));
    pending += ' ';
    pending += std::to_string(price);
    if (pending.size() > LIST_MESSAGE_CHARS) {
      lines.messages.push_back(std::move(pending));
      pending.clear();
    }
  }
  if (!pending.empty()) lines.messages.push_back(std::move(pending));
  return lines;
}

// Sends the "u:" entries, made anew or as kept from an earlier request for the same
// stock; the number counted.
int send_entries(const MerchantVisit& v, bool dm_view) {
  const Monster& m = *v.merchant;
  if (!m.inventory) return 0;
  if (m.container)
    net.sckSend(v.slot, "M Container [%s] contains [%d] item(s).", m.name.c_str(), m.inventory->count_visible());
  const ListView view = view_of(v, dm_view);
  const ListLines* lines = kept_list_lines(m.id, view, *m.inventory);
  ListLines made;
  if (!lines) {
    bool keepable = true;
    made = make_lines(v, view, keepable);
    if (keepable) keep_list_lines(m.id, view, *m.inventory, made);
    lines = &made;
  }
  for (const std::string& message : lines->messages) net.sckSend(v.slot, message);
  return lines->counted;
}

// The kind letter the client reads: 'P' only for a list to take items out of.
char sent_kind(const MerchantVisit& v, bool dm_view) {
  const Monster& m = *v.merchant;
  if ((v.kind == MERCH_PLAYER_MERCHANT && !v.is_owner() && !m.container) || (m.donations && !v.player->is_dm()) ||
      dm_view)
    return MERCH_MAGIC;
  return static_cast<char>(v.kind);
}

void open_trade(Player& p, Monster& m) {
  p.current_merchant = m.id;
  p.trade_merchant_id = m.id;
  m.busy = true;
}

void send_buy_list(MerchantVisit& v, bool owner_view, bool dm_view) {
  net.set_group_send();
  const int counted = send_entries(v, dm_view);
  const Monster& m = *v.merchant;
  const char kind = sent_kind(v, dm_view);
  const std::string currency = m.merch_currency.str();
  if (counted > 0) {
    net.sckSend(v.slot, "U %c %d %s %d %d", kind, m.id, currency.c_str(), m.container && !m.donations ? 1 : 0,
                owner_view ? 1 : 0);
    open_trade(*v.player, *v.merchant);
  } else {
    net.sckSend(v.slot, "b %c %d %s %d", kind, m.id, currency.c_str(), m.container ? 1 : 0);
  }
  net.group_send_flush();
}

}  // namespace

void plyr_buy_itm(int slot, bool owner_view) {
  MerchantVisit v;
  if (!v.begin(slot)) return;
  bool dm_view = false;
  if (v.chest_forbidden()) {
    if (!v.player->is_dm()) return;
    dm_view = true;
  }
  if (!dm_view) {
    if (v.buy_refused()) return;
    if (v.player->hp <= 0) {
      if (v.kind == MERCH_HEALING)
        res_player(slot, Resurrection::usual);
      else
        net.sckSend(slot, "M You can only 'buy' a resurrection when you are dead. Consult your healer.");
      return;
    }
    const int merchant_id = v.merchant->id;
    const bool handled = script_merch_permission(slot, v.merchant);
    if (handled || !v.refresh(merchant_id)) return;
    if (v.kind == MERCH_TRAINER && v.merchant->inventory && v.lesson_refused()) return;
  }
  send_buy_list(v, owner_view, dm_view);
}

void plyr_sell_itm(int slot) {
  MerchantVisit v;
  if (!v.begin(slot) || v.chest_forbidden() || v.sell_refused()) return;
  const Monster& m = *v.merchant;
  net.sckSend(slot, "B %c %d %s %d", static_cast<char>(v.kind), m.id, m.merch_currency.str().c_str(),
              m.container ? 1 : 0);
  v.player->trade_merchant_id = m.id;
  if (v.kind == MERCH_PLAYER_MERCHANT && v.is_owner() && !m.container && !m.donations)
    open_trade(*v.player, *v.merchant);
}

void end_merchant_session(int slot) {
  // Called as the player leaves too, so his slot is read whether he is in the game or not.
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  Player* p = &player_table[slot];
  if (p->current_merchant < 0) return;
  if (Monster* m = monsters.get_by_id(p->current_merchant)) m->busy = false;
  p->current_merchant = -1;
}

bool banker_at_hand(int slot) {
  const Monster* m = monsters.get_by_id(find_good_npc_near_player(slot));
  return m && static_cast<int>(m->treasure) == MERCH_BANKER;
}

bool is_open_merchant(int slot, int merchant_id) {
  const Player* p = in_game_player(slot);
  return p && merchant_id >= 0 && p->trade_merchant_id == merchant_id;
}
