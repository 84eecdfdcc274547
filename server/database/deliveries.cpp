#include "server/database/deliveries.h"

#include <array>
#include <climits>
#include <deque>
#include <memory>

#include "common/config.h"
#include "common/id_pool.h"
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

// The first waiting rows of the account: the given columns of them.
std::optional<DbRows> select_waiting(const char* columns, const std::string& account, size_t most) {
  return db_query(sprintf_to_string(
      "select %s from delivery where binary delTo='%s' and delReceived=0 and delToIsAccount=1 order by delNr limit %zu",
      columns, db_escape(account).c_str(), most));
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

// Why the row gives nothing as it stands; "" when it gives its item. The marks of the
// bank and of an unidentified item are the server's own to set: a pack given either would
// hold what its owner never put there.
std::string refusal(const Delivery& d, const Item& item) {
  if (d.quantity < 1) return sprintf_to_string("its quantity %d is below 1", d.quantity);
  const std::string text = one_line(d.item_text);
  if (!item.isValid()) return "its item [" + text + "] is no item";
  if (is_in_bank(item)) return "its item [" + text + "] carries the bank's mark";
  if (is_unidentified(item)) return "its item [" + text + "] carries the unidentified mark";
  return "";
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

// The first row of `rows` that gives something; those before it are taken off the queue.
std::optional<Delivery> first_usable(std::deque<Delivery>& rows, const std::string& name) {
  while (!rows.empty()) {
    const std::string why = refusal(rows.front(), Item(rows.front().item_text));
    if (why.empty()) return rows.front();
    take_off_queue(name, rows.front(), why);
    rows.pop_front();
  }
  return std::nullopt;
}

// A claimed delivery, once it is known to be the player's: given when he is still the one
// in the game, else put back in the queue for his next login. Its item is read here, on the
// loop: the text form asks the item definitions.
void hand_out(int slot, const std::string& name, const Delivery& d, const GoodsMove& move) {
  const Item item(d.item_text);
  // A row nobody can use would stand first in the account's queue for ever, holding back
  // every delivery after it: it is taken off the queue without giving anything.
  if (const std::string why = refusal(d, item); !why.empty()) {
    log_refusal(d, name, why);
    goods_received(move, RECEIPT_DELIVERY, d.number);
    return;
  }
  const Player* p = in_game_player(slot);
  if (!p || p->name != name) return goods_not_received(move, RECEIPT_DELIVERY, d.number);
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

}  // namespace

void deliveries_check(int slot, Item& item, int& qty) {
  item = Item();
  qty = 0;
  const Player* p = in_game_player(slot);
  if (!p) return;
  const std::string name = p->name;
  std::optional<Delivery> first;
  LoginRows* login = login_rows_of(slot);
  if (login) first = first_usable(login->rows, name);
  if (!first && (!login || login->more_may_wait)) {
    const std::optional<std::vector<Delivery>> read = ask_database_now<std::optional<std::vector<Delivery>>>(
        "delivery check", [account = p->account_name] { return waiting_deliveries(account); }).value_or(std::nullopt);
    if (!read) return;
    std::deque<Delivery> rows(read->begin(), read->end());
    first = first_usable(rows, name);
  }
  if (!first) return;
  item.setFromStr(first->item_text);
  qty = first->quantity;
}

std::optional<std::vector<Delivery>> waiting_deliveries(const std::string& account) {
  std::optional<DbRows> rows = select_waiting("delItem, delQty, delNr", account, MOST_DELIVERIES_READ);
  if (!rows) return std::nullopt;
  std::vector<Delivery> out;
  while (rows->next())
    if (std::optional<Delivery> d = read_row(*rows)) out.push_back(std::move(*d));
  return out;
}

std::optional<Delivery> first_waiting_delivery(const std::string& account) {
  std::optional<DbRows> row = select_waiting("delItem, delQty, delNr", account, 1);
  if (!row || !row->next()) return std::nullopt;
  return read_row(*row);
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
  // The row claimed below is the first the login read that still waits: the rows before
  // it were taken off the queue by jobs handed in before this one.
  if (LoginRows* login = login_rows_of(slot); login && !login->rows.empty()) login->rows.pop_front();
  const std::string name = p->name;
  // His next lines wait for it, as they waited for the delivery when it was given at once.
  ask_database_for_player<std::optional<Claimed>>(
      slot, "delivery",
      [account = p->account_name, server = server_config.get("server_id")]() -> std::optional<Claimed> {
        const std::optional<Delivery> d = first_waiting_delivery(account);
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
}

LoginDeliveries::~LoginDeliveries() {
  if (slot_ < 0 || slot_ >= MAX_PLAYERS) return;
  login_rows[static_cast<size_t>(slot_)] = LoginRows();
}
