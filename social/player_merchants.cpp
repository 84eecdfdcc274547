#include "social/player_merchants.h"

#include <string>

#include "common/items/base_codes.h"
#include "common/items/item_list.h"
#include "common/log.h"
#include "common/program.h"
#include "platform/calendar.h"
#include "rules/pets.h"
#include "services/database/connection_handle.h"
#include "services/database/subscriptions.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"

namespace {

// The UTC week (year and Sunday-started week number) of the last upkeep: the minute's make-up seconds
// after a stalled pass call it again, and a week pays one token.
std::string last_upkeep_week;

bool is_player_merchant(const Monster& m) {
  return m.treasure == static_cast<uint32_t>(MERCH_PLAYER_MERCHANT) && !m.container;
}

}  // namespace

int count_player_merchants_named(const std::string& owner) {
  int count = 0;
  monsters.refresh_list();
  for (const Monster* m : monsters.get_list())
    if (m && m->owner_name == owner && is_player_merchant(*m)) ++count;
  return count;
}

Monster* find_player_merchant(const std::string& name, const std::string& owner) {
  monsters.refresh_list();
  for (Monster* m : monsters.get_list())
    if (m && m->name == name && m->owner_name == owner && m->typ == MON_MERCHANT &&
        m->treasure == static_cast<uint32_t>(MERCH_PLAYER_MERCHANT))
      return m;
  return nullptr;
}

int remove_player_merchants_of(const std::string& owner) {
  if (owner.empty()) return 0;
  monsters.refresh_list();
  std::vector<int> ids;
  for (const Monster* m : monsters.get_list())
    if (m && m->owner_name == owner && (!m->container || is_single_player())) ids.push_back(m->id);
  for (int id : ids) remove_mob(id, false);
  return static_cast<int>(ids.size());
}

void check_player_merchant_subscriptions() {
  if (!db) return;
  const std::string week = platform::utc_time_text("%Y-%U");
  if (week == last_upkeep_week) {
    writelog("player merchant upkeep already taken in week %s", week.c_str());
    return;
  }
  last_upkeep_week = week;
  monsters.refresh_list();
  for (Monster* m : monsters.get_list()) {
    if (!m || m->typ != MON_MERCHANT || !is_player_merchant(*m) || !m->inventory) continue;
    if (m->merch_currency != Item(BASE_GOLD_COINS)) continue;
    if (m->inventory->get_qty(Item(BASE_MERCHANT_TOKEN)) <= 0) continue;
    if (character_has_subscription(m->owner_name)) continue;
    m->inventory->remove(Item(BASE_MERCHANT_TOKEN), 1);
    writelog("upkeep: a merchant token from %s of %s", m->name.c_str(), m->owner_name.c_str());
  }
}

void forget_last_player_merchant_upkeep() { last_upkeep_week.clear(); }
