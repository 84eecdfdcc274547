#include "social/player_merchants.h"

#include <map>
#include <optional>
#include <set>
#include <string>

#include "common/items/base_codes.h"
#include "common/items/item_list.h"
#include "common/log.h"
#include "common/program.h"
#include "platform/calendar.h"
#include "rules/pets.h"
#include "services/accounts_file.h"
#include "services/database/query_thread.h"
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

// A gold-paid player merchant holding a token: its owner pays one a week unless he
// subscribes.
bool owes_upkeep(const Monster* m) {
  return m && m->typ == MON_MERCHANT && is_player_merchant(*m) && m->inventory &&
         m->merch_currency == Item(BASE_GOLD_COINS) && m->inventory->get_qty(Item(BASE_MERCHANT_TOKEN)) > 0;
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
  if (database_state() != DatabaseState::connected) return;
  const std::string week = platform::utc_time_text("%Y-%U");
  if (week == last_upkeep_week) {
    writelog("player merchant upkeep already taken in week %s", week.c_str());
    return;
  }
  // The owners who may owe a token, each with his account: the database's thread tells
  // which of them subscribe, and the tokens are taken once it has answered.
  std::map<std::string, std::string> accounts;
  monsters.refresh_list();
  for (const Monster* m : monsters.get_list())
    if (owes_upkeep(m)) accounts.emplace(m->owner_name, account_of_character(m->owner_name));
  last_upkeep_week = week;
  const bool asked = ask_database<std::set<std::string>>(
      "merchant upkeep",
      [accounts] {
        std::set<std::string> subscribers;
        for (const auto& [owner, account] : accounts)
          if (account_subscribes(account)) subscribers.insert(owner);
        return subscribers;
      },
      [](std::optional<std::set<std::string>> subscribers) {
        // Unanswered: the week's upkeep is taken at the next call instead.
        if (!subscribers) {
          last_upkeep_week.clear();
          return;
        }
        monsters.refresh_list();
        for (Monster* m : monsters.get_list()) {
          if (!owes_upkeep(m) || subscribers->count(m->owner_name) != 0) continue;
          m->inventory->remove(Item(BASE_MERCHANT_TOKEN), 1);
          writelog("upkeep: a merchant token from %s of %s", m->name.c_str(), m->owner_name.c_str());
        }
      });
  if (!asked) last_upkeep_week.clear();
}

void forget_last_player_merchant_upkeep() { last_upkeep_week.clear(); }
