#include "server/database/deliveries.h"

#include <climits>
#include <memory>

#include "common/config.h"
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

namespace {

// The first waiting row of the account: the given columns of it.
std::optional<DbRows> select_first_waiting(const char* columns, const std::string& account) {
  std::optional<DbRows> rows = db_query(sprintf_to_string(
      "select %s from delivery where binary delTo='%s' and delReceived=0 and delToIsAccount=1 limit 1", columns,
      db_escape(account).c_str()));
  if (!rows || !rows->next()) return std::nullopt;
  return rows;
}

// The row marked received, with a receipt that stays until the item is saved with the
// character it was given to.
GoodsMove claim(int number, const std::string& server) {
  return run_tagged_move(
      sprintf_to_string("update delivery set delReceived=1 where delNr=%d and delReceived=0", number),
      claim_tag(server, RECEIPT_DELIVERY, number));
}

// A claimed delivery, once it is known to be the player's: given when he is still the one
// in the game, else put back in the queue for his next login. Its item is read here, on the
// loop: the text form asks the item definitions.
void hand_out(int slot, const std::string& name, const Delivery& d, const GoodsMove& move) {
  const Item item(d.item_text);
  // A row nobody can use would stand first in the account's queue for ever, holding back
  // every delivery after it: it is taken off the queue without giving anything.
  if (d.quantity <= 0 || !item.isValid()) {
    writelog("Delivery %d to %s refused: %s x %d", d.number, name.c_str(), item.str().c_str(), d.quantity);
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

}  // namespace

void deliveries_check(int slot, Item& item, int& qty) {
  item = Item();
  qty = 0;
  const Player* p = in_game_player(slot);
  if (!p) return;
  const std::optional<std::pair<std::string, int>> row = ask_database_now<std::optional<std::pair<std::string, int>>>(
      "delivery check", [account = p->account_name]() -> std::optional<std::pair<std::string, int>> {
        std::optional<DbRows> r = select_first_waiting("delItem, delQty", account);
        if (!r) return std::nullopt;
        return std::make_pair(r->text(0), str_to_int(r->text(1)));
      }).value_or(std::nullopt);
  if (!row) return;
  item.setFromStr(row->first);
  qty = row->second;
}

std::optional<Delivery> first_waiting_delivery(const std::string& account) {
  std::optional<DbRows> row = select_first_waiting("delItem, delQty, delNr", account);
  if (!row) return std::nullopt;
  const std::optional<int64_t> number = row->int_column(2, INT_MIN, INT_MAX);
  if (!number) return std::nullopt;
  Delivery d;
  d.number = static_cast<int>(*number);
  d.item_text = row->text(0);
  d.quantity = static_cast<int>(row->int_column(1, INT_MIN, INT_MAX).value_or(0));
  return d;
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
