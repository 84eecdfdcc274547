#include "social/merchant_purchases.h"

#include <algorithm>
#include <climits>
#include <memory>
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
#include "services/database/goods_move_keeper.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "social/goods_receipts.h"
#include "social/player_merchants.h"
#include "social/receipt_ledger.h"
#include "world/creatures/health.h"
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

// The accounts in the game whose purchases may be carried out; empty when nobody's may.
// One held in the stocks takes nothing: his requests wait until he is free.
std::vector<std::string> accounts_in_game() {
  std::vector<std::string> accounts;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    Player* p = in_game_player(slot);
    if (p && !p->account_name.empty() && p->get_health(HN_IN_STOCKS) == 0) accounts.push_back(p->account_name);
  }
  return accounts;
}

int buyer_slot(const std::string& account) {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    const Player* p = in_game_player(slot);
    if (p && p->account_name == account) return slot;
  }
  return -1;
}

// On the database's thread: the oldest requests of the buyers in the game.
std::optional<std::vector<Purchase>> read_purchases(const std::vector<std::string>& accounts,
                                                    const std::string& server_id) {
  std::string list;
  for (const std::string& a : accounts) list += (list.empty() ? "'" : ",'") + db_escape(a) + "'";
  // A request claimed already (its sale not saved yet) stays in the table until it is.
  const std::string sql = "select pNr,name,owner,item,qty,buyer_account from pmerchbuyreq where server='" +
                          db_escape(server_id) + "' and buyer_account in (" + list +
                          ") and not exists (select 1 from moveReceipt where kind='" + RECEIPT_PURCHASE +
                          "' and rowNr=pNr) order by pNr limit " + std::to_string(MOST_PURCHASES_A_RUN);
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
    // A text column the outside shop writes: " 5" and "+5" are five.
    p.quantity = static_cast<int>(read_whole_number(rows->text(4), INT_MIN, INT_MAX).value_or(0));
    p.buyer_account = rows->text(5);
    out.push_back(std::move(p));
  }
  return out;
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

// What becomes of a request as the game stands now.
enum class Verdict {
  wait,  // the buyer is away or the merchant busy: the row stays for a later run
  drop,  // it cannot be served: the row goes, nothing is sold
  sell,  // the row goes and the sale is made
};

Verdict weigh(const Purchase& row, bool log_refusal) {
  const int slot = buyer_slot(row.buyer_account);
  if (slot < 0) return Verdict::wait;
  Monster* m = find_player_merchant(row.merchant, row.owner);
  if (m && m->busy) return Verdict::wait;
  if (!m || !m->inventory) return Verdict::drop;
  const Item item(row.item_text);
  const int qty = std::min(row.quantity, m->inventory->get_qty(item));
  const int price = m->inventory->get_slot(item);
  const int64_t total = static_cast<int64_t>(price) * std::max(qty, 0);
  const int64_t takings = m->inventory->get_qty(m->merch_currency);
  const bool too_large = total > INT_MAX || takings + total > INT_MAX;
  if (too_large && log_refusal)
    writelog("pmerchbuyreq %d refused: a total of %lld", row.number, static_cast<long long>(total));
  const bool unpayable =
      qty <= 0 || price < 0 || too_large || player_inventories[slot].get_qty(m->merch_currency) < total;
  return unpayable ? Verdict::drop : Verdict::sell;
}

// A request this server has claimed: the sale, as the game stands now. A buyer gone or a
// merchant busy since the request was weighed leaves the request to a later run; a sale
// made (or a request that cannot be served) takes the request out of the table once the
// files hold what it changed.
void carry_out(const Purchase& row, const GoodsMove& claim) {
  TraceScope trace("check_pmerchbuyreq_table");
  const Verdict verdict = weigh(row, false);
  if (verdict == Verdict::wait) return goods_not_received(claim, RECEIPT_PURCHASE, row.number);
  if (verdict == Verdict::drop) return goods_received(claim, RECEIPT_PURCHASE, row.number);
  const int slot = buyer_slot(row.buyer_account);
  Monster* m = find_player_merchant(row.merchant, row.owner);
  const Item item(row.item_text);
  const int qty = std::min(row.quantity, m->inventory->get_qty(item));
  const int price = m->inventory->get_slot(item);
  trace.log("found merch, price=%d", price);
  sell(slot, m->id, item, qty, price, static_cast<int64_t>(price) * qty);
  goods_received(claim, RECEIPT_PURCHASE, row.number);
}

struct Taken {
  Purchase row;
  GoodsMove move;
};

bool run_in_progress = false;

// The second step: the rows claimed on the database's thread, each sale made once its
// claim is known to have happened.
void take_rows(std::vector<Taken> rows) {
  auto taken = std::make_shared<std::vector<Taken>>(std::move(rows));
  run_in_progress = submit_database_job(
      "purchases taken",
      [taken, server = server_config.get("server_id")] {
        for (Taken& t : *taken) {
          t.move = run_tagged_move("", claim_tag(server, RECEIPT_PURCHASE, t.row.number));
          if (t.move.outcome == MoveOutcome::not_done) writelog("pmerchbuyreq %d not claimed", t.row.number);
        }
      },
      [taken](bool reached) {
        run_in_progress = false;
        if (!reached) return;
        for (const Taken& t : *taken) {
          if (t.move.outcome == MoveOutcome::not_done) continue;
          if (t.move.outcome == MoveOutcome::done) {
            carry_out(t.row, t.move);
          } else {
            settle_goods_move_later("purchase", t.move, [row = t.row, move = t.move](bool done) {
              if (done) carry_out(row, move);
            });
          }
        }
      });
}

// The first step's answer: each request weighed as the game stands.
void weigh_requests(const std::vector<Purchase>& rows) {
  TraceScope trace("check_pmerchbuyreq_table");
  std::vector<Taken> taken;
  for (const Purchase& row : rows) {
    trace.log("nr=%d itm=%s,%s name=%s owner=%s buyeract=%s qty=%d", row.number, row.item_text.c_str(),
              wl.get_full_name(Item(row.item_text)).c_str(), row.merchant.c_str(), row.owner.c_str(),
              row.buyer_account.c_str(), row.quantity);
    const Verdict verdict = weigh(row, true);
    if (verdict != Verdict::wait) taken.push_back({row, GoodsMove()});
  }
  if (!taken.empty()) take_rows(std::move(taken));
}

}  // namespace

void check_pmerchbuyreq_table() {
  if (run_in_progress || database_state() != DatabaseState::connected) return;
  const std::vector<std::string> accounts = accounts_in_game();
  if (accounts.empty()) return;
  run_in_progress = ask_database<std::optional<std::vector<Purchase>>>(
      "purchases", [accounts, server = server_config.get("server_id")] { return read_purchases(accounts, server); },
      [](std::optional<std::optional<std::vector<Purchase>>> rows) {
        run_in_progress = false;
        if (rows && *rows) weigh_requests(**rows);
      });
}
