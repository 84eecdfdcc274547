/*
 * Answers whether an account has a subscription row that has not ended yet. account_subscribes
 * does the query and belongs on the database's thread; the others reach it through a job, either
 * waiting for the result or taking it in a later pass.
 */
#include "services/database/subscriptions.h"

#include <optional>

#include "services/accounts_file.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

bool account_subscribes(const std::string& account) {
  // No account is no subscriber, whatever rows the table holds for an empty name.
  if (account.empty()) return false;
  std::optional<DbRows> rows = db_query("select * from subscription where subAccountName='" + db_escape(account) +
                                        "' and subEnd>=now()");
  return rows && rows->count() > 0;
}

bool character_has_subscription(const std::string& name) {
  if (database_state() != DatabaseState::connected) return false;
  return account_has_subscription(account_of_character(name));
}

bool account_has_subscription(const std::string& account) {
  if (account.empty()) return false;
  return ask_database_now<bool>("subscription", [account] { return account_subscribes(account); }).value_or(false);
}

void refresh_subscriber(int slot) {
  const Player* p = in_game_player(slot);
  if (!p || database_state() != DatabaseState::connected) return;
  const std::string name = p->name;
  ask_database<bool>("subscription", [account = account_of_character(name)] { return account_subscribes(account); },
                     [slot, name](std::optional<bool> subscribes) {
                       // By the time the answer comes the slot may be empty or hold another
                       // player, so the player is looked up afresh and the name compared. A job
                       // that did not run leaves the flag alone.
                       Player* q = in_game_player(slot);
                       if (subscribes && q && q->name == name) q->subscriber = *subscribes;
                     });
}
