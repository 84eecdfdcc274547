/*
 * Copies the goods that player merchants sell for gold from the game's world into the table
 * pmerchdump. The caller's side walks the monsters and turns each stack of goods into a plain row;
 * a database job then takes the finished rows and writes them without touching a monster or an
 * item. One flag spans the time from the job's submission to its completion callback, so two
 * publications never overlap.
 */
#include "social/merchant_stock_publication.h"

#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"

namespace {

// A weapon's skill, an armour's grade, else nothing.
std::string skill_or_grade(const Item& item) {
  if (wl.get_type(item) == 'W') return wl.get_wep_skill_name(item);
  if (wl.is_armour(item)) return wl.get_grade_name(item);
  return "";
}

// One row of the stock, its values as the game holds them; escaped on the database's thread.
struct StockRow {
  std::string merchant, owner, location, item_name, skill, item;
  int x = 0, y = 0, quantity = 0, price = 0, level_needed = 0;
  char type = ' ';
};

// Copies by value all that the database's thread will need, since the monster and its item list
// may change or vanish while the job waits.
StockRow stock_row(const Monster& m, const item_list_node& n) {
  const Item& item = n.item;
  StockRow r;
  r.merchant = m.name;
  r.owner = m.owner_name;
  r.location = m.map_name;
  r.x = m.x;
  r.y = m.y;
  r.item_name = wl.get_full_name(item);
  r.quantity = n.quantity;
  // In a merchant's list the node's slot field carries the asking price.
  r.price = n.slot;
  // An unidentified item goes out with level 0 instead of its real requirement.
  r.level_needed = is_unidentified(item) ? 0 : wl.get_level_req(item);
  r.type = wl.get_type(item);
  r.skill = skill_or_grade(item);
  r.item = item.str();
  return r;
}

// The statement names no columns, so the order of the values here must match the order of the
// table's columns.
std::string insert_statement(const std::string& server, const StockRow& r) {
  return "insert into pmerchdump values('" + server + "', '" + db_escape(r.merchant) + "', '" + db_escape(r.owner) +
         "', " + sprintf_to_string("%d, %d, '", r.x, r.y) + db_escape(r.location) + "', '" + db_escape(r.item_name) +
         sprintf_to_string("', %d, %d, %d, '%c', '", r.quantity, r.price, r.level_needed, r.type) +
         db_escape(r.skill) + "','" + db_escape(r.item) + "')";
}

// On the database's thread: this server's rows replaced by the stock, in one transaction,
// so that the outside shop never reads the stock half written.
void publish(const std::vector<StockRow>& stock, const std::string& server_id) {
  const std::string server = db_escape(server_id);
  db_execute("begin");
  db_execute("delete from pmerchdump where pServer='" + server + "'");
  for (const StockRow& r : stock)
    if (!db_execute(insert_statement(server, r))) writelog("pmerchdump insert failed for %s", r.merchant.c_str());
  db_execute("commit");
}

bool publishing = false;

// For a merchant the treasure field holds its kind. Chests share the player merchant's kind, so
// the container flag has to rule them out.
bool published(const Monster& m) {
  return m.typ == MON_MERCHANT && m.treasure == static_cast<uint32_t>(MERCH_PLAYER_MERCHANT) && !m.container &&
         m.inventory && m.merch_currency == Item(BASE_GOLD_COINS);
}

}  // namespace

void dump_player_merchants_to_db() {
  if (publishing || database_state() != DatabaseState::connected) return;
  std::vector<StockRow> stock;
  monsters.refresh_list();
  for (const Monster* m : monsters.get_list()) {
    if (!m || !published(*m)) continue;
    for (const item_list_node* n = m->inventory->head; n; n = n->next) {
      const int base = get_base_code(n->item);
      if (n->quantity == 0 || base == BASE_GOLD_COINS || base == BASE_MERCHANT_TOKEN) continue;
      stock.push_back(stock_row(*m, *n));
    }
  }
  // An empty stock is submitted too: the delete then clears the rows of merchants that are gone.
  // When the job is not accepted the flag stays false, and the next call tries again.
  publishing = submit_database_job(
      "merchant stock", [stock = std::move(stock), server = server_config.get("server_id")] { publish(stock, server); },
      [](bool) { publishing = false; });
}
