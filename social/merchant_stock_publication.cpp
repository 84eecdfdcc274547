#include "social/merchant_stock_publication.h"

#include <string>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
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

std::string stock_row(const std::string& merchant_part, const item_list_node& n) {
  const Item& item = n.item;
  const int level_needed = is_unidentified(item) ? 0 : wl.get_level_req(item);
  return merchant_part + db_escape(wl.get_full_name(item)) +
         sprintf_to_string("', %d, %d, %d, '%c', '", n.quantity, n.slot, level_needed, wl.get_type(item)) +
         db_escape(skill_or_grade(item)) + "','" + db_escape(item.str()) + "')";
}

bool published(const Monster& m) {
  return m.typ == MON_MERCHANT && m.treasure == static_cast<uint32_t>(MERCH_PLAYER_MERCHANT) && !m.container &&
         m.inventory && m.merch_currency == Item(BASE_GOLD_COINS);
}

}  // namespace

void dump_player_merchants_to_db() {
  if (!db) return;
  const std::string server = db_escape(server_config.get("server_id"));
  db_execute("delete from pmerchdump where pServer='" + server + "'");
  db_execute("begin");
  monsters.refresh_list();
  for (const Monster* m : monsters.get_list()) {
    if (!m || !published(*m)) continue;
    const std::string merchant_part = "insert into pmerchdump values('" + server + "', '" + db_escape(m->name) +
                                      "', '" + db_escape(m->owner_name) + "', " +
                                      sprintf_to_string("%d, %d, '", m->x, m->y) + db_escape(m->map_name) + "', '";
    for (const item_list_node* n = m->inventory->head; n; n = n->next) {
      const int base = get_base_code(n->item);
      if (n->quantity == 0 || base == BASE_GOLD_COINS || base == BASE_MERCHANT_TOKEN) continue;
      if (!db_execute(stock_row(merchant_part, *n))) writelog("pmerchdump insert failed for %s", m->name.c_str());
    }
  }
  db_execute("commit");
}
