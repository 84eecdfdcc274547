// The trade window of a merchant, trainer, healer, banker or player's shop ("j"): when it
// closes, the client sends one line per entry of its basket, "j item quantity merchant
// direction bank pay", and a closing line whose item is 0. Each entry is a purchase
// (direction non-zero), a sale or a hand-over (0), or a move between pack and bank.
//
// The client only proposes: the merchant must stand near, and quantities and money are
// checked against the server's own inventory before anything changes hands. What the
// client was told to expect and did not happen is made good by sending the whole
// inventory when the window closes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "actions/hiding_identify.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "rules/experience.h"
#include "rules/support_spells.h"
#include "server/dispatcher.h"
#include "server/handlers/packet_handlers.h"
#include "server/sessions/bans.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/inventory_sync.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "social/merchant_lists.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/lookups.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/line_scan.h"

namespace {

// A merchant serves those within this many squares of him.
constexpr int MERCHANT_REACH = 9;
const Item GOLD(BASE_GOLD_COINS);
const Item SECOND_CURRENCY(0x1000044F);
const Item HEALING(BASE_HEALING), IDENTIFICATION(BASE_IDENTIFICATION), MERCHANT_TOKEN(BASE_MERCHANT_TOKEN);
constexpr int TRAINING_PRICE_PER_POINT = 250;
constexpr int MOST_MERCHANT_TOKENS = 3;
constexpr int DEFAULT_SHOP_PRICE = 100;
// Hand-overs beyond what is held are logged from these excesses on.
constexpr int BANK_EXCESS_LOGGED = 100;
constexpr int GOLD_EXCESS_OFFENCE = 10000, GOODS_EXCESS_OFFENCE = 10;
// A purchase paid in gold may come this much short before it counts as cheating.
constexpr int64_t GOLD_SHORT_TOLERATED = 1000;
constexpr const char* AUTOBANNER = "THE AUTOBANNER";

struct TransactionLine {
  Item item;
  int quantity = 0, merchant = 0, direction = 0, bank = 0, pay = 0;
};

bool read_line(const std::string& line, TransactionLine& out) {
  LineScan scan(line);
  std::string item;
  if (!scan.lit('j') || !scan.word(item, MAX_ITEM_TEXT)) return false;
  for (int* field : {&out.quantity, &out.merchant, &out.direction, &out.bank, &out.pay})
    if (!scan.number(*field)) return false;
  out.item = Item(item);
  return true;
}

int clamp_quantity(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

class Transaction {
 public:
  Transaction(Packet& pkt, Monster& m, const TransactionLine& t)
      : pkt_(pkt), p_(pkt.p), id_(pkt.id), merchant_id_(m.id), t_(t), pack_(player_inventories[pkt.id]) {
    kind_ = static_cast<char>(m.treasure & 0xFF);
    stock_shop_ = (kind_ == MERCH_MAGIC || kind_ == MERCH_PLAYER_MERCHANT) && m.inventory != nullptr;
    own_shop_ = kind_ == MERCH_PLAYER_MERCHANT && to_lower(m.owner_name) == to_lower(p_.name);
  }

  void bank_move();
  void buy();
  void sell();

 private:
  Monster* merchant() const { return get_monster_ptr(merchant_id_); }
  // The price of one on the merchant's list, or, for a merchant without one, the item's.
  int listed_price(const Monster& m) const {
    return stock_shop_ ? m.inventory->get_slot(t_.item) : wl.get_buy_price(t_.item);
  }
  int64_t price_of_goods(Monster& m, int q, bool& free);
  // A healing or an identification costs what the merchant's list shows for it; the item's
  // own price only where the merchant lists none.
  int service_price(const Monster& m) const {
    const int listed = m.inventory ? m.inventory->get_slot(t_.item) : 0;
    return listed > 0 ? listed : wl.get_buy_price(t_.item);
  }
  // Whether the merchant has the item to sell as the line names it (see buy).
  bool offers(const Monster& m) const;
  // False (after the log lines, the ban or the note to resend) when the money is short.
  bool can_pay(const Monster& m, int64_t price);
  // False when the goods could not be handed over (the buyer gone, his stack full).
  bool deliver(int q, bool paid);
  // What was taken from the buyer, in the merchant's currency.
  int pay(int64_t price, int q);
  void refund(int taken, int q, int listed);
  void stock_from_sale(Monster& m, int q);
  // The skill a training item's modifier names; -1 for none.
  int trained_skill() const { return sc.get_skill_nr(sc.get_skillname_by_id(get_modifier(t_.item))); }

  Packet& pkt_;
  Player& p_;
  const int id_, merchant_id_;
  const TransactionLine t_;
  ItemList& pack_;
  char kind_ = 0;
  bool stock_shop_ = false, own_shop_ = false;
};

void Transaction::bank_move() {
  const bool withdraw = t_.direction != 0;
  const Item from = withdraw ? put_in_bank(t_.item) : t_.item;
  const Item to = withdraw ? t_.item : put_in_bank(t_.item);
  const int have = pack_.get_qty(from);
  int q = t_.quantity;
  if (q > have) {
    if (q - have > BANK_EXCESS_LOGGED || (!withdraw && t_.item != GOLD))
      player_log(id_, "player %s id=%d hacking itm %s with code %s, qty=%d (actual qty=%d)", p_.name.c_str(), id_,
               withdraw ? "OUT of BANK" : "INTO BANK", t_.item.str().c_str(), q, have);
    q = have;
    p_.resend_inventory = true;
  }
  if (q < 1) return;
  pack_.remove(from, q);
  pack_.add(to, q, 1);
}

int64_t Transaction::price_of_goods(Monster& m, int q, bool& free) {
  free = false;
  const int base = get_base_code(t_.item);
  if (base == BASE_TRAINING) {
    const int64_t points = static_cast<int64_t>(p_.get_raw_skill(trained_skill())) + 1;
    return m.merch_currency == GOLD ? points * TRAINING_PRICE_PER_POINT : 1;
  }
  if (base == BASE_SPELL_LEARNING) return listed_price(m);
  if (t_.item == HEALING || t_.item == IDENTIFICATION) return service_price(m);
  // Goods from one's own shop, or from a container, are his already.
  free = kind_ == MERCH_PLAYER_MERCHANT && (own_shop_ || m.container) && !m.donations && stock_shop_;
  if (free) return 0;
  return static_cast<int64_t>(std::max(0, listed_price(m))) * q;
}

bool Transaction::can_pay(const Monster& m, int64_t price) {
  const int have = pack_.get_qty(m.merch_currency);
  if (price <= have) return true;
  player_log(id_, "player %s id=%d HACK: buying with money they dont have curr=%s, qty=%d (actual qty=%d)",
             p_.name.c_str(), id_, m.merch_currency.str().c_str(), clamp_quantity(price), have);
  if (m.merch_currency != GOLD || price - have > GOLD_SHORT_TOLERATED) {
    ban_player(id_, AUTOBANNER, "autobanned: buying wth money they don't have");
    return false;
  }
  p_.resend_inventory = true;
  return false;
}

bool Transaction::offers(const Monster& m) const {
  if (stock_shop_) return m.inventory->get_qty(t_.item) > 0;
  // What his list names he sells as it names it, flags and all (the changer's coins, which
  // may not be dropped), and never runs out of.
  if (m.inventory && m.inventory->get_qty(t_.item) > 0) return true;
  if (wl.get_merch(t_.item) != kind_) return false;
  // A trainer's or a sage's goods name the skill or spell they teach in their modifier;
  // everything else a merchant without a list sells is the plain item of its kind: never
  // unidentified, magic, of a material, dyed, named, flagged or an artifact.
  const int base = get_base_code(t_.item);
  if (base == BASE_TRAINING || base == BASE_UNTRAINING || base == BASE_SPELL_LEARNING)
    return t_.item == make_code(base, 0, 0, get_modifier(t_.item));
  return t_.item == Item(base) && !wl.is_artifact(t_.item);
}

bool Transaction::deliver(int q, bool paid) {
  if (!in_game_player(id_)) return false;
  const int base = get_base_code(t_.item);
  Monster* m = merchant();
  if (base == BASE_TRAINING) {
    adj_skill(id_, trained_skill(), 1.0f, true);
  } else if (base == BASE_UNTRAINING) {
    adj_skill(id_, trained_skill(), -1.0f, true);
  } else if (base == BASE_SPELL_LEARNING) {
    if (plyr_learn_spell(id_, get_modifier(t_.item), true))
      send_event(p_.map_level, id_, p_.x, p_.y, EVENT_MAGIC, spells.get_spell_id(server_config.get("spell_heal")), -1, -1);
  } else if (t_.item == HEALING) {
    if (p_.is_organic() && !p_.undead()) {
      for (int hn : {HN_BLIND, HN_CHOKING, HN_WOUNDED}) p_.set_health(hn, 0);
      sync_health(id_);
      // Each cure may run a script: the merchant is looked up before each.
      for (SpellRoutine cure : {spell_full_heal, spell_cure_poison, spell_cure_disease})
        if (in_game_player(id_)) cure("", merchant(), &p_, false, 0, 0, "");
      send_event(p_.map_level, id_, p_.x, p_.y, EVENT_MAGIC, spells.get_spell_id(server_config.get("spell_heal")), -1, -1);
    } else {
      send_message(id_, "Healer: I can only heal living creatures!");
    }
  } else if (t_.item == IDENTIFICATION) {
    identify_all_items(id_, Item());
  } else {
    if (!pack_.add(t_.item, q, 1)) return false;
    Item bought = t_.item;
    if (paid && m) script_player_buy_sell_item(id_, m, bought, q, false);
  }
  return true;
}

int Transaction::pay(int64_t price, int q) {
  Monster* m = merchant();
  if (!m || price <= 0 || !in_game_player(id_)) return 0;
  const Item currency = m->merch_currency;
  const int taken = clamp_quantity(std::min<int64_t>(price, pack_.get_qty(currency)));
  pack_.remove(currency, taken);
  if (stock_shop_ && kind_ == MERCH_PLAYER_MERCHANT && !m->donations) m->give_item(currency, taken, 1);
  if (currency != GOLD)
    writelog("%s: %s|%s|%s|%s|%d|%d|%s", currency == SECOND_CURRENCY ? "SALE" : "SALEOTHER",
             kind_ == MERCH_PLAYER_MERCHANT ? "pmerchitem" : "item", p_.name.c_str(), wl.get_full_name(t_.item).c_str(),
             t_.item.str().c_str(), q, taken, currency.str().c_str());
  return taken;
}

// Goods that could not be handed over (his stack of them is full) go back on the shelf,
// and the money back to the buyer.
void Transaction::refund(int taken, int q, int listed) {
  Monster* m = merchant();
  writelog("player %s id=%d: purchase of %s not delivered, %d refunded", p_.name.c_str(), id_, t_.item.str().c_str(),
           taken);
  p_.resend_inventory = true;
  if (m && stock_shop_) {
    m->inventory->add(t_.item, q, listed);
    if (kind_ == MERCH_PLAYER_MERCHANT && !m->donations && taken > 0) m->inventory->remove(m->merch_currency, taken);
  }
  if (taken > 0 && in_game_player(id_) && m) pack_.add(m->merch_currency, taken, 1);
}

// The goods are paid before they are handed over: handing them over runs scripts, which
// may take the merchant or the buyer out of the world.
void Transaction::buy() {
  Monster* m = merchant();
  int q = t_.quantity;
  if (stock_shop_ && m->inventory->get_slot(t_.item) < 0 && !m->container && !own_shop_) {
    player_log_text(id_, "HACK: player " + p_.name + " buying a trade only item!");
    ban_player(id_, AUTOBANNER, "autobanned: buying trade only item");
    return;
  }
  if (!offers(*m)) {
    refuse_packet(pkt_, "merchant %d does not sell %s", merchant_id_, t_.item.str().c_str());
    p_.resend_inventory = true;
    return;
  }
  if (stock_shop_) q = std::min(q, m->inventory->get_qty(t_.item));
  bool free = false;
  const int64_t price = price_of_goods(*m, q, free);
  if (price <= 0 && !free) {
    refuse_packet(pkt_, "merchant %d has no price for %s", merchant_id_, t_.item.str().c_str());
    p_.resend_inventory = true;
    return;
  }
  if (price > 0 && !can_pay(*m, price)) return;
  const int listed = stock_shop_ ? m->inventory->get_slot(t_.item) : 0;
  if (stock_shop_) m->inventory->remove(t_.item, q);
  const int taken = pay(price, q);
  if (!deliver(q, !free)) refund(taken, q, listed);
}

void Transaction::sell() {
  int q = t_.quantity;
  const int have = pack_.get_qty(t_.item);
  if (q > have) {
    const int64_t excess = static_cast<int64_t>(q) - have;
    const bool gold = t_.item == GOLD;
    if ((gold && excess >= GOLD_EXCESS_OFFENCE) || t_.item == SECOND_CURRENCY || (!gold && excess >= GOODS_EXCESS_OFFENCE)) {
      player_log(id_, "player %s id=%d HACK: losing items they dont have: %s, qty=%d (actual qty=%d)", p_.name.c_str(),
                 id_, t_.item.str().c_str(), q, have);
      ++p_.offences;
    }
    p_.resend_inventory = true;
    q = have;
  }
  if (q < 1) return;
  pack_.remove(t_.item, q);
  Monster* m = merchant();
  if (!m) return;
  if (m->donations && t_.item == GOLD) writelog("%s deposited %d gp", p_.name.c_str(), q);
  // Goods put into one's own shop earn nothing; goods without a price earn nothing either.
  if (t_.pay != 0 && !own_shop_) {
    const int price = std::max(0, wl.get_sell_price(t_.item));
    if (price > 0) pack_.add(m->merch_currency, clamp_quantity(static_cast<int64_t>(q) * price), 1);
    Item sold = t_.item;
    script_player_buy_sell_item(id_, m, sold, q, true);
    if (!(m = merchant())) return;
  }
  if (get_base_code(t_.item) == BASE_LIFE_TOKEN) {
    send_message(id_, "Stored res-stones cannot be retrieved! Thanks for trying to cheese the game though!");
    writelog("CHEESE: Player %s storing res stones", p_.name.c_str());
    return;
  }
  if (m->typ == MON_MERCHANT && kind_ == MERCH_PLAYER_MERCHANT) stock_from_sale(*m, q);
}

void Transaction::stock_from_sale(Monster& m, int q) {
  const int buy = wl.get_buy_price(t_.item);
  m.give_item(t_.item, q, m.donations ? 1 : buy != 0 ? buy : DEFAULT_SHOP_PRICE);
  if (t_.item != MERCHANT_TOKEN || m.container) return;
  const int n = m.inventory->get_qty(MERCHANT_TOKEN);
  if (n <= MOST_MERCHANT_TOKENS) return;
  m.inventory->remove(MERCHANT_TOKEN, n - MOST_MERCHANT_TOKENS);
  send_message(id_, "Your merchant can only hold a maximum of 3 tokens at a time!");
  give_item(id_, MERCHANT_TOKEN, n - MOST_MERCHANT_TOKENS, false);
}

}  // namespace

Outcome handle_transaction(Packet& pkt) {
  TransactionLine t;
  if (!read_line(pkt.line, t)) return Outcome::done;
  Player& p = pkt.p;
  end_merchant_session(pkt.id);
  // The closing line names no merchant.
  if (t.item.code == 0) {
    if (p.resend_inventory) send_inventory(pkt.id, Notice::announced);
    p.resend_inventory = false;
    return Outcome::done;
  }
  Monster* m = monsters.get_by_id(t.merchant);
  if (!m) return Outcome::done;
  if (m->typ != MON_MERCHANT || !within_range(m->x, m->y, m->map_level, p.x, p.y, p.map_level, MERCHANT_REACH) ||
      !is_open_merchant(pkt.id, m->id)) {
    refuse_packet(pkt, "merchant %d is not at hand", t.merchant);
    p.resend_inventory = true;
    return Outcome::done;
  }
  if (t.quantity < 1) {
    refuse_packet(pkt, "quantity %d", t.quantity);
    p.resend_inventory = true;
    return Outcome::done;
  }
  Transaction deal(pkt, *m, t);
  if (t.bank != 0)
    deal.bank_move();
  else if (t.direction != 0)
    deal.buy();
  else
    deal.sell();
  return Outcome::done;
}
