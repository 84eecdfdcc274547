#include "social/merchant_purchases.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "social/player_merchants.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

constexpr int MOST_PURCHASES_A_RUN = 100;

struct Purchase {
  int number = 0;
  std::string merchant, owner, item_text, buyer_account;
  int quantity = 0;  // 0 for a quantity that is no number
};

// "'a','b'" of the accounts in the game; empty when nobody is.
std::string accounts_in_game() {
  std::string list;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    const Player* p = in_game_player(slot);
    if (!p || p->account_name.empty()) continue;
    list += (list.empty() ? "'" : ",'") + db_escape(p->account_name) + "'";
  }
  return list;
}

int buyer_slot(const std::string& account) {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    const Player* p = in_game_player(slot);
    if (p && p->account_name == account) return slot;
  }
  return -1;
}

std::optional<std::vector<Purchase>> read_purchases(const std::string& accounts) {
  const std::string sql = "select pNr,name,owner,item,qty,buyer_account from pmerchbuyreq where server='" +
                          db_escape(server_config.get("server_id")) + "' and buyer_account in (" + accounts +
                          ") order by pNr limit " + std::to_string(MOST_PURCHASES_A_RUN);
  std::optional<DbRows> rows = db_query(sql);
  if (!rows) {
    writelog("check_pmerchbuyreq_table: select failed");
    return std::nullopt;
  }
  std::vector<Purchase> out;
  while (rows->next()) {
    const std::optional<int64_t> number = rows->int_column(0, INT_MIN, INT_MAX);
    if (!number) continue;
    Purchase p;
    p.number = static_cast<int>(*number);
    p.merchant = rows->text(1);
    p.owner = rows->text(2);
    p.item_text = rows->text(3);
    p.quantity = static_cast<int>(rows->int_column(4, INT_MIN, INT_MAX).value_or(0));
    p.buyer_account = rows->text(5);
    out.push_back(std::move(p));
  }
  return out;
}

// Deletes the row; true only when this call did.
bool take_row(int number) {
  const bool done = db_execute("delete from pmerchbuyreq where pNr=" + std::to_string(number)) &&
                    db_affected_rows() == 1;
  if (!done) writelog("pmerchbuyreq %d not deleted", number);
  return done;
}

void sell(int slot, int merchant_id, const Item& item, int qty, int price, int64_t total) {
  const Item currency = monsters.get_by_id(merchant_id)->merch_currency;
  const int taken = remove_item(slot, currency, static_cast<int>(total), false);
  // Looked up again: the inventory change may have reached a script.
  Monster* found = monsters.get_by_id(merchant_id);
  if (!found || !found->inventory) {
    give_item(slot, currency, taken, true);
    writelog("pmerch purchase: merchant %d gone during the sale, %d given back", merchant_id, taken);
    return;
  }
  Monster& m = *found;
  if (taken > 0) m.inventory->add(currency, taken, 1);
  if (taken != total) {
    writelog("pmerch purchase: %d of %lld taken from slot %d, no item moved", taken, static_cast<long long>(total),
             slot);
    return;
  }
  m.inventory->remove(item, qty);
  give_item(slot, item, qty, false);
  const Player* p = in_game_player(slot);
  const std::string name = wl.get_full_name(item);
  writelog("armoury pmerch transaction success: id=%d [%s] [%s] qty=%d price-ea=%d", slot,
           p ? p->name.c_str() : "", name.c_str(), qty, price);
  net.sckSend(slot, "M Vidozov player merchant purchase: %s x %d @ %dgp.", name.c_str(), qty, price);
}

// Carries out or drops one purchase, or leaves its row for a later run.
void weigh(TraceScope& trace, const Purchase& row) {
  const Item item(row.item_text);
  trace.log("nr=%d itm=%s,%s name=%s owner=%s buyeract=%s qty=%d", row.number, row.item_text.c_str(),
            wl.get_full_name(item).c_str(), row.merchant.c_str(), row.owner.c_str(), row.buyer_account.c_str(),
            row.quantity);
  const int slot = buyer_slot(row.buyer_account);
  if (slot < 0) return;
  Monster* m = find_player_merchant(row.merchant, row.owner);
  if (m && m->busy) return;
  if (!m || !m->inventory) {
    take_row(row.number);
    return;
  }
  const int qty = std::min(row.quantity, m->inventory->get_qty(item));
  const int price = m->inventory->get_slot(item);
  trace.log("found merch, price=%d", price);
  const int64_t total = static_cast<int64_t>(price) * std::max(qty, 0);
  const int64_t takings = m->inventory->get_qty(m->merch_currency);
  const bool too_large = total > INT_MAX || takings + total > INT_MAX;
  const bool unpayable =
      qty <= 0 || price < 0 || too_large || player_inventories[slot].get_qty(m->merch_currency) < total;
  if (too_large) writelog("pmerchbuyreq %d refused: a total of %lld", row.number, static_cast<long long>(total));
  if (!take_row(row.number) || unpayable) return;
  sell(slot, m->id, item, qty, price, total);
}

}  // namespace

void check_pmerchbuyreq_table() {
  if (!db) return;
  const std::string accounts = accounts_in_game();
  if (accounts.empty()) return;
  TraceScope trace("check_pmerchbuyreq_table");
  const std::optional<std::vector<Purchase>> rows = read_purchases(accounts);
  if (!rows) return;
  for (const Purchase& row : *rows) weigh(trace, row);
}
