// The trade lists: buying from a merchant, withdrawing from the bank, taking from a
// container or a player's shop (BUY), selling, banking and handing over (SELL), the price
// entry of the own shop, and taking one item of a pile (GETLIST). Each pick changes the
// client's inventory at once and goes into the trade basket, which is sent when the trade
// ends; the server checks money, prices and quantities again.
#include "display/trade_modes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>

#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/item_lists.h"
#include "client/item_messages.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/options.h"
#include "client/requests.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "display/display.h"
#include "display/list_choice.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"

namespace {

// The list's key that puts its cursor back on the first entry (and answers -1 when the
// list has nothing left).
constexpr int DOLLAR_KEY = make_key(0, '$');
constexpr int SELECT_PILE = 9;
constexpr size_t MAX_PRICE_CHARS = 10;
const char* const PRICE_PROMPT = "Setting price: ";

bool bank_trade() { return dispatch.trade_kind == 'B'; }
bool transfer_trade() { return dispatch.trade_kind == 'P'; }
bool merchant_trade() { return !bank_trade() && !transfer_trade(); }

int select_mode_of(int mode) {
  if (mode == GETLIST) return SELECT_PILE;
  if (bank_trade() || dispatch.trade_is_container != 0) return SELECT_BANK;
  return mode == BUY ? SELECT_BUY : SELECT_SELL;
}

void redraw_list() { display().draw_select_list(selection_list, false); }

// The basket goes out once, with what the trade cost or brought in; the next trade
// starts from nothing.
void end_trade(const char* text) {
  if (text) display().msg("%s", text);
  gc_interface_mode = NORMAL;
  close_list();
  const int64_t balance = std::clamp<int64_t>(dispatch.trade_balance, INT_MIN, INT_MAX);
  send_trade_list(dispatch.trade_partner_id, static_cast<int>(balance), bank_trade(), dispatch.trade_currency);
  dispatch.trade_balance = 0;
}

// Puts the list's cursor back on its first entry; true when the list has nothing left to
// offer.
bool list_exhausted(int select_mode) {
  const Item next = d.select_item(selection_list, DOLLAR_KEY, select_mode);
  return list_left(next) || selection_list.count == 0;
}

// How many one pick takes: coins a thousand, reagents a hundred, else one; Shift with
// Enter or Space ten times that; Tab (where allowed) all there is; never more than
// `available` (a negative number: no limit).
int pick_quantity(const Item& item, int available, bool tab_takes_all) {
  int q = 1;
  if (get_base_code(item) == BASE_GOLD_COINS)
    q = 1000;
  else if (wl.get_usability(item) == 'a')
    q = 100;
  if ((key_is_enter() || key_is_space()) && key_shift_down()) q *= 10;
  if (input_state.key_scancode == scan::TAB && tab_takes_all && available >= 0) q = available;
  if (available >= 0 && q > available) q = available;
  return q;
}

// ---- The price entry of the own shop. ----

// A typed price: -1234 or 1234; the entry is too short to hold more than ten characters,
// which may still pass int's range and are then held at its end.
int typed_price(const std::string& text) {
  long long n = 0;
  const bool negative = !text.empty() && text[0] == '-';
  for (size_t i = negative ? 1 : 0; i < text.size() && n <= INT_MAX; ++i) n = n * 10 + (text[i] - '0');
  if (negative) n = -n;
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

void close_price_entry() {
  input_state.price_entry = false;
  display().hide_input_line();
}

void set_price() {
  const int price = typed_price(input_state.input_text);
  close_price_entry();
  const Item item = display().get_highlighted_list_item(selection_list);
  if (item_list_node* n = selection_list.find(item)) n->slot = price;
  net.sckSend("T /sp %s %d", item.str().c_str(), price);
  redraw_list();
}

// True when the key belongs to the price entry: '=' opens it, and while it is open it
// takes every key.
bool price_entry_key() {
  InputState& in = input_state;
  if (!in.price_entry) {
    if (in.key_character != '=') return false;
    in.price_entry = true;
    in.input_text.clear();
    display().draw_input_line(PRICE_PROMPT);
    return true;
  }
  std::string& text = in.input_text;
  if (key_is_esc()) {
    display().msg("Cancelled!");
    close_price_entry();
  } else if (key_is_enter()) {
    set_price();
  } else if (in.key_scancode == scan::BACKSPACE) {
    if (!text.empty()) text.pop_back();
    display().draw_input_line(PRICE_PROMPT);
  } else if (text.size() < MAX_PRICE_CHARS &&
             (std::isdigit(in.key_character) || (in.key_character == '-' && text.empty()))) {
    text += static_cast<char>(in.key_character);
    display().draw_input_line(PRICE_PROMPT);
  }
  return true;
}

// ---- Buying, withdrawing, taking. ----

// Why the player may not learn a spell from a scroll of learning, said in the order the
// checks are made; false when nothing stands in the way.
bool spell_refused(int spell) {
  DisplayOps& out = display();
  if (!spells.class_can_use(spell, me.cls)) {
    out.msg("Incorrect %s!", common_config.get("class_label").c_str());
    return true;
  }
  const std::string needed = spells.get_req(spell);
  if (!needed.empty() && !me.has_spell(needed)) {
    out.msg("Requires knowledge of '%s'!", spells.get_full_spell_name(needed, false).c_str());
    return true;
  }
  if (PLAYER_LEVELS && spells.get_lvl(spell) > me.lvl) {
    out.msg("Requires level %d!", spells.get_lvl(spell));
    return true;
  }
  const int school = spells.get_skill(spell);
  if (school >= 0 && me.get_raw_skill(school) < static_cast<float>(spells.get_skill_req(spell))) {
    out.msg("Requires %d skill in %s!", spells.get_skill_req(spell), sc.get_skillname(school).c_str());
    return true;
  }
  if (me.has_spell(spell)) {
    out.msg("You already have this spell/ability!");
    return true;
  }
  return false;
}

// Services and lessons the server hands over itself: they never enter the inventory here.
bool delivered_by_server(const Item& item) {
  const int base = get_base_code(item);
  return item == Item(BASE_HEALING) || item == Item(BASE_IDENTIFICATION) || base == BASE_TRAINING ||
         base == BASE_UNTRAINING || base == BASE_SPELL_LEARNING;
}

// The refusals of a pick, in their order; true when one was given.
bool buy_refused(const Item& item, const Item& carried, int64_t cost) {
  DisplayOps& out = display();
  if (cost < 0 && !transfer_trade()) {
    out.msg("This item is for trade only and cannot be bought.");
    return true;
  }
  if (merchant_trade() && cost > inventory.get_qty(dispatch.trade_currency)) {
    out.msg("You can't afford that!");
    return true;
  }
  if (get_base_code(item) == BASE_SPELL_LEARNING && spell_refused(get_modifier(item))) return true;
  if (inventory.count_visible() >= common_config.get_int("max_inventory") && !me.is_dm() &&
      inventory.get_qty(carried) == 0 && wl.get_type(item) != ITEM_PSEUDO) {
    out.msg("Your inventory is full!");
    return true;
  }
  return false;
}

// A withdrawal: the basket names the carried form, which the server moves out of the bank.
void withdraw(const Item& banked, const Item& carried, int q, int select_mode) {
  inventory.add(carried, q, 1);
  inventory.remove(banked, q);
  trade_basket.add(carried, q);
  if (inventory.get_qty(banked) > 0) {
    refresh_list_quantities();
    return;
  }
  construct_item_list(selection_list, LIST_BANK);
  if (selection_list.count == 0) {
    end_trade("You have nothing left in your bank vault!");
    return;
  }
  d.select_item(selection_list, DOLLAR_KEY, select_mode);
}

// Goods from a merchant, a container or a player's shop. A stock without limit (a
// quantity of -1) stays as it is.
void take_goods(const Item& item, int q, int64_t cost, int select_mode) {
  const bool service = delivered_by_server(item);
  if (!service) inventory.add(item, q, 1);
  trade_basket.add(item, q);
  if (selection_list.get_qty(item) >= 0) selection_list.remove(item, q);
  if (!transfer_trade()) {
    inventory.remove(dispatch.trade_currency, static_cast<int>(cost));
    dispatch.trade_balance -= cost;
  }
  if (selection_list.get_qty(item) != 0 || !list_exhausted(select_mode)) return;
  if (!service) display().msg("%s's inventory is empty!", dispatch.trade_is_container != 0 ? "Container" : "Merchant");
  end_trade(nullptr);
}

void buy(const Item& item, int select_mode) {
  const int q = pick_quantity(item, selection_list.get_qty(item), bank_trade() || transfer_trade());
  if (q < 1) return;
  const int64_t cost = static_cast<int64_t>(selection_list.get_slot(item)) * q;
  const Item carried = bank_trade() ? remove_from_bank(item) : item;
  if (buy_refused(item, carried, cost)) return;
  const std::string name = wl.get_full_name(item);
  if (bank_trade()) {
    display().msg("You withdrew the %s! (x%d)", name.c_str(), q);
    withdraw(item, carried, q, select_mode);
  } else {
    display().msg(transfer_trade() ? "You transferred the %s! (x%d)" : "You bought the %s! (x%d)", name.c_str(), q);
    take_goods(item, q, cost, select_mode);
  }
  if (gc_interface_mode == BUY) redraw_list();
}

// ---- Selling, banking, handing over. ----

// The list built again from what is left to give; the trade ends when nothing is.
void rebuild_sell_list(int select_mode) {
  if (construct_trade_list(selection_list, dispatch.trade_kind, 0, dispatch.trade_is_container) > 0) {
    d.select_item(selection_list, DOLLAR_KEY, select_mode);
    return;
  }
  end_trade(bank_trade()       ? "You have nothing left to bank!"
            : transfer_trade() ? "You have nothing left to transfer!"
                               : "You have no more items that this merchant needs!");
}

void sell(const Item& item, int select_mode) {
  DisplayOps& out = display();
  const int readied = count_readied(item);
  if (inventory.get_qty(item) <= readied) {
    out.msg("You can't sell or bank what you have readied!");
    refresh_list_quantities();
    redraw_list();
    return;
  }
  const int q = pick_quantity(item, selection_list.get_qty(item) - readied, true);
  if (q < 1) return;
  const std::string name = wl.get_full_name(item);
  if (bank_trade()) {
    const Item banked = put_in_bank(item);
    if (inventory.count_in_bank() >= common_config.get_int("max_banked_items") && !me.is_dm() &&
        inventory.get_qty(banked) == 0) {
      out.msg("Your bank is full!");
      return;
    }
    out.msg("You banked the %s! (x%d)", name.c_str(), q);
    inventory.add(banked, q, 1);
  } else if (transfer_trade()) {
    out.msg("You transferred the %s! (x%d)", name.c_str(), q);
  } else {
    const int64_t amount = std::min<int64_t>(static_cast<int64_t>(wl.get_sell_price(item)) * q, INT_MAX);
    const std::string paid =
        dispatch.trade_currency == Item(BASE_GOLD_COINS) ? " for " + std::to_string(amount) + " gp" : std::string();
    out.msg("You sold the %s (x%d)%s!", name.c_str(), q, paid.c_str());
    inventory.add(dispatch.trade_currency, static_cast<int>(amount), 1);
    dispatch.trade_balance += amount;
  }
  inventory.remove(item, q);
  trade_basket.add(item, q, 0);
  if (inventory.get_qty(item) == 0) {
    rebuild_sell_list(select_mode);
    return;
  }
  refresh_list_quantities();
  redraw_list();
}

// ---- Taking from a pile. ----

void take_from_pile(const Item& chosen) {
  gc_interface_mode = NORMAL;
  if (list_left(chosen)) {
    display().msg("Finished!");
  } else {
    // The pile's cell and level, as its list gave them.
    net.sckSend("h %d %d %d %s", dispatch.trade_is_container, dispatch.trade_list_flag, dispatch.trade_partner_id,
                chosen.str().c_str());
  }
  close_list();
}

}  // namespace

void trade_pick(int mode, const Item& chosen) {
  if (mode == GETLIST) {
    take_from_pile(chosen);
    return;
  }
  if (list_left(chosen)) {
    end_trade("Finished!");
    return;
  }
  if (mode == BUY)
    buy(chosen, select_mode_of(mode));
  else
    sell(chosen, select_mode_of(mode));
}

void trade_mode_key(int mode) {
  InputState& in = input_state;
  if (mode == BUY && transfer_trade() && price_entry_key()) return;
  if (in.key_character == '=') return;
  const Item chosen = choose_list_item(select_mode_of(mode));
  if (nothing_chosen(chosen)) return;
  trade_pick(mode, chosen);
}
