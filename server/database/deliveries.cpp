#include "server/database/deliveries.h"

#include <climits>

#include "common/log.h"
#include "common/strings.h"
#include "server/database/connection.h"
#include "services/database/queries.h"
#include "services/inventory.h"
#include "services/players_online.h"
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

}  // namespace

void deliveries_check(int slot, Item& item, int& qty) {
  item = Item();
  qty = 0;
  const Player* p = in_game_player(slot);
  if (!p || !db) return;
  std::optional<DbRows> row = select_first_waiting("delItem, delQty", p->account_name);
  if (!row) return;
  item.setFromStr(row->text(0));
  qty = str_to_int(row->text(1));
}

std::optional<Delivery> first_waiting_delivery(const std::string& account) {
  std::optional<DbRows> row = select_first_waiting("delItem, delQty, delNr", account);
  if (!row) return std::nullopt;
  const std::optional<int64_t> number = row->int_column(2, INT_MIN, INT_MAX);
  if (!number) return std::nullopt;
  Delivery d;
  d.number = static_cast<int>(*number);
  d.item.setFromStr(row->text(0));
  d.quantity = static_cast<int>(row->int_column(1, INT_MIN, INT_MAX).value_or(0));
  return d;
}

bool claim_delivery(int number) {
  return db_execute(sprintf_to_string("update delivery set delReceived=1 where delNr=%d and delReceived=0", number)) &&
         db_affected_rows() == 1;
}

void deliveries_send_one(int slot) {
  const Player* p = in_game_player(slot);
  if (!p || !db) return;
  const std::optional<Delivery> d = first_waiting_delivery(p->account_name);
  if (!d || !claim_delivery(d->number)) return;
  // A row nobody can use would stand first in the account's queue for ever, holding back
  // every delivery after it: it is taken off the queue without giving anything.
  if (d->quantity <= 0 || !d->item.isValid()) {
    writelog("Delivery %d to %s refused: %s x %d", d->number, p->account_name.c_str(), d->item.str().c_str(),
             d->quantity);
    return;
  }
  give_item(slot, d->item, d->quantity, 0);
}
