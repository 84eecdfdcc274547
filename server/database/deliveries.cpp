#include "server/database/deliveries.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <memory>
#include <utility>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "server/database/connection.h"
#include "services/database/goods_move_keeper.h"
#include "services/database/player_waits.h"
#include "services/database/queries.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "social/goods_receipts.h"
#include "social/receipt_ledger.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/text_lines.h"

namespace {

// The first waiting rows of the account (only the row of that number, when given).
std::optional<DbRows> select_waiting(const std::string& account, size_t most, std::optional<int> number = {}) {
  const std::string only = number ? sprintf_to_string(" and delNr=%d", *number) : "";
  return db_query(sprintf_to_string("select delItem, delQty, delNr from delivery where binary delTo='%s' and "
                                    "delReceived=0 and delToIsAccount=1%s order by delNr limit %zu",
                                    db_escape(account).c_str(), only.c_str(), most));
}

// The row read as a delivery; nothing for a row whose number is unusable.
std::optional<Delivery> read_row(const DbRows& row) {
  const std::optional<int64_t> number = row.int_column(2, INT_MIN, INT_MAX);
  if (!number) return std::nullopt;
  Delivery d;
  d.number = static_cast<int>(*number);
  d.item_text = row.text(0);
  d.quantity = static_cast<int>(row.int_column(1, INT_MIN, INT_MAX).value_or(0));
  return d;
}

// The row marked received, with a receipt that stays until the item is saved with the
// character it was given to.
GoodsMove claim(int number, const std::string& server) {
  return run_tagged_move(
      sprintf_to_string("update delivery set delReceived=1 where delNr=%d and delReceived=0", number),
      claim_tag(server, RECEIPT_DELIVERY, number));
}

void log_refusal(const Delivery& d, const std::string& name, const std::string& why) {
  writelog("Delivery %d to %s refused: %s", d.number, name.c_str(), why.c_str());
}

// A row that gives nothing, taken off the account's queue without a claim (nothing moves);
// said once, by the call that took it off.
void take_off_queue(const std::string& name, const Delivery& d, const std::string& why) {
  ask_database<bool>(
      "delivery refused",
      [number = d.number] {
        return db_execute(sprintf_to_string("update delivery set delReceived=1 where delNr=%d and delReceived=0", number)) &&
               db_affected_rows() == 1;
      },
      [name, d, why](std::optional<bool> taken_off) {
        if (taken_off.value_or(false)) log_refusal(d, name, why);
      });
}

// A row whose goods the player's pack cannot take whole: it waits, whole, until they fit.
void log_waiting(const Delivery& d, const std::string& name, const std::string& why, const char* where) {
  writelog("Delivery %d to %s waits: %s, so its %d of [%s] %s", d.number, name.c_str(), why.c_str(), d.quantity,
           one_line(d.item_text).c_str(), where);
}

// What the delivery bot of a slot was shown: the row the last look answered, which the
// next hand-over claims, and the rows said to wait for room in the pack (each said once).
struct Shown {
  std::string player;
  std::optional<Delivery> offered;
  std::deque<int> said_waiting;  // at most MOST_DELIVERIES_READ
};
std::array<Shown, MAX_PLAYERS> shown;

Shown& shown_to(int slot, const std::string& name) {
  Shown& s = shown[static_cast<size_t>(slot)];
  if (s.player != name) s = Shown{name, std::nullopt, {}};
  return s;
}

void say_waiting_once(Shown& s, const Delivery& d, const std::string& why) {
  if (std::find(s.said_waiting.begin(), s.said_waiting.end(), d.number) != s.said_waiting.end()) return;
  if (s.said_waiting.size() >= MOST_DELIVERIES_READ) s.said_waiting.pop_front();
  s.said_waiting.push_back(d.number);
  log_waiting(d, s.player, why, "stay in the queue");
}

// The first row of `rows` that gives something and that the player's pack takes whole.
// Those that give nothing are taken off the queue (and out of `rows`); those his pack
// cannot take yet are passed over, waiting, so that they hold back none after them.
std::optional<Delivery> first_to_give(std::deque<Delivery>& rows, int slot, const std::string& name) {
  Shown& s = shown_to(slot, name);
  for (auto it = rows.begin(); it != rows.end();) {
    const Item item(it->item_text);
    if (const std::string why = delivery_refusal(*it, item); !why.empty()) {
      take_off_queue(name, *it, why);
      it = rows.erase(it);
      continue;
    }
    const std::string shortfall = pack_shortfall(slot, item, it->quantity);
    if (shortfall.empty()) return *it;
    say_waiting_once(s, *it, shortfall);
    ++it;
  }
  return std::nullopt;
}

// A claimed delivery, once it is known to be the player's: given when he is still the one
// in the game and his pack takes it whole, else put back in the queue. Its item is read
// here, on the loop: the text form asks the item definitions.
void hand_out(int slot, const std::string& name, const Delivery& d, const GoodsMove& move) {
  const Item item(d.item_text);
  // A row nobody can use would stand first in the account's queue for ever, holding back
  // every delivery after it: it is taken off the queue without giving anything.
  if (const std::string why = delivery_refusal(d, item); !why.empty()) {
    log_refusal(d, name, why);
    goods_received(move, RECEIPT_DELIVERY, d.number);
    return;
  }
  const Player* p = in_game_player(slot);
  if (!p || p->name != name) return goods_not_received(move, RECEIPT_DELIVERY, d.number);
  // The row counts as received only for goods his saved file will hold: none may go onto
  // the ground or be cut off at a stack's bound. Gifts since the look may have filled it.
  if (const std::string why = pack_shortfall(slot, item, d.quantity); !why.empty()) {
    log_waiting(d, name, why, "go back to the queue");
    return goods_not_received(move, RECEIPT_DELIVERY, d.number);
  }
  give_item(slot, item, d.quantity, 0);
  goods_received(move, RECEIPT_DELIVERY, d.number);
}

struct Claimed {
  Delivery delivery;
  GoodsMove move;
};

// The rows a login read, while his post_login script runs.
struct LoginRows {
  bool held = false;
  std::deque<Delivery> rows;
  bool more_may_wait = false;  // as many were read as one look reads
};
std::array<LoginRows, MAX_PLAYERS> login_rows;

LoginRows* login_rows_of(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS || !login_rows[static_cast<size_t>(slot)].held) return nullptr;
  return &login_rows[static_cast<size_t>(slot)];
}

// The row of that number out of the rows the login read.
void forget_row(std::deque<Delivery>& rows, int number) {
  const auto at = std::find_if(rows.begin(), rows.end(), [&](const Delivery& d) { return d.number == number; });
  if (at != rows.end()) rows.erase(at);
}

// The first of the rows, when there is one.
std::optional<Delivery> first_read(std::optional<DbRows> rows) {
  if (!rows || !rows->next()) return std::nullopt;
  return read_row(*rows);
}

}  // namespace

std::string delivery_refusal(const Delivery& d, const Item& item) {
  if (d.quantity < 1) return sprintf_to_string("its quantity %d is below 1", d.quantity);
  const std::string text = one_line(d.item_text);
  if (!item.isValid()) return "its item [" + text + "] is no item";
  // The next login would drop what no definition knows from the pack it was given to.
  if (!wl.is_legit(item)) return "its item [" + text + "] is known to no item definition";
  if (is_in_bank(item)) return "its item [" + text + "] carries the bank's mark";
  if (is_unidentified(item)) return "its item [" + text + "] carries the unidentified mark";
  return "";
}

void deliveries_check(int slot, Item& item, int& qty) {
  item = Item();
  qty = 0;
  const Player* p = in_game_player(slot);
  if (!p) return;
  const std::string name = p->name;
  std::optional<Delivery> first;
  LoginRows* login = login_rows_of(slot);
  if (login) first = first_to_give(login->rows, slot, name);
  if (!first && (!login || login->more_may_wait)) {
    const std::optional<std::vector<Delivery>> read = ask_database_now<std::optional<std::vector<Delivery>>>(
        "delivery check", [account = p->account_name] { return waiting_deliveries(account); }).value_or(std::nullopt);
    if (read) {
      std::deque<Delivery> rows(read->begin(), read->end());
      first = first_to_give(rows, slot, name);
    }
  }
  shown_to(slot, name).offered = first;
  if (!first) return;
  item.setFromStr(first->item_text);
  qty = first->quantity;
}

std::optional<std::vector<Delivery>> waiting_deliveries(const std::string& account) {
  std::optional<DbRows> rows = select_waiting(account, MOST_DELIVERIES_READ);
  if (!rows) return std::nullopt;
  std::vector<Delivery> out;
  while (rows->next())
    if (std::optional<Delivery> d = read_row(*rows)) out.push_back(std::move(*d));
  return out;
}

std::optional<Delivery> first_waiting_delivery(const std::string& account) { return first_read(select_waiting(account, 1)); }

std::optional<Delivery> waiting_delivery(const std::string& account, int number) {
  return first_read(select_waiting(account, 1, number));
}

std::optional<GoodsMove> claim_delivery(int number, const std::string& server) {
  GoodsMove move = claim(number, server);
  if (move.outcome != MoveOutcome::done) return std::nullopt;
  return move;
}

void deliveries_send_one(int slot) {
  Player* p = in_game_player(slot);
  if (!p || database_state() != DatabaseState::connected) return;
  // One held in the stocks takes nothing: the delivery waits until he is free.
  if (p->get_health(HN_IN_STOCKS) != 0) return;
  const std::string name = p->name;
  // The row the last look answered; without one, the first that waits (the rows before it
  // in what the login read were taken off the queue by jobs handed in before this one).
  const std::optional<Delivery> offered = std::exchange(shown_to(slot, name).offered, std::nullopt);
  if (LoginRows* login = login_rows_of(slot)) {
    if (offered)
      forget_row(login->rows, offered->number);
    else if (!login->rows.empty())
      login->rows.pop_front();
  }
  const std::optional<int> number = offered ? std::optional<int>(offered->number) : std::nullopt;
  // His next lines wait for it, as they waited for the delivery when it was given at once.
  ask_database_for_player<std::optional<Claimed>>(
      slot, "delivery",
      [account = p->account_name, number, server = server_config.get("server_id")]() -> std::optional<Claimed> {
        const std::optional<Delivery> d = number ? waiting_delivery(account, *number) : first_waiting_delivery(account);
        if (!d) return std::nullopt;
        return Claimed{*d, claim(d->number, server)};
      },
      [slot, name](std::optional<std::optional<Claimed>> claimed) {
        if (!claimed || !*claimed) return;
        const Claimed c = **claimed;
        if (c.move.outcome == MoveOutcome::done) return hand_out(slot, name, c.delivery, c.move);
        if (c.move.outcome == MoveOutcome::unknown)
          settle_goods_move_later("delivery", c.move, [slot, name, d = c.delivery, move = c.move](bool done) {
            if (done) hand_out(slot, name, d, move);
          });
      });
}

LoginDeliveries::LoginDeliveries(int slot, std::optional<std::vector<Delivery>> read) : slot_(slot) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  LoginRows& login = login_rows[static_cast<size_t>(slot)];
  login.held = true;
  login.more_may_wait = read && read->size() >= MOST_DELIVERIES_READ;
  login.rows.clear();
  if (read) login.rows.assign(read->begin(), read->end());
  // Each login says again which rows wait for room.
  shown[static_cast<size_t>(slot)] = Shown();
}

LoginDeliveries::~LoginDeliveries() {
  if (slot_ < 0 || slot_ >= MAX_PLAYERS) return;
  login_rows[static_cast<size_t>(slot_)] = LoginRows();
}
