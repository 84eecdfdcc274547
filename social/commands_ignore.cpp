#include "social/commands_ignore.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/strings.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

// Without a database the lists cannot be kept: true (the player told) when there is none.
bool refused_without_database(int id) {
  if (db) return false;
  send_message(id, "Not available on this server.");
  return true;
}

void list_ignored(int id, const Player& p) {
  std::optional<DbRows> rows = db_query("select igCharName from ignorePlayer where igIgnorer='" +
                                        db_escape(p.account_name) + "' order by igCharName");
  if (!rows) return;  // the failure is in the log
  if (rows->count() == 0) {
    send_message(id, "There is no one on your ignore list.");
    return;
  }
  send_message(id, "Currently ignoring:");
  while (rows->next()) send_message(id, rows->text(0));
}

void add_ignored(int id, Player& p, const std::string& name) {
  const int target_slot = find_player(name);
  if (target_slot < 0) {
    send_message(id, "Player not found (they must be logged in)!");
    return;
  }
  if (!is_alphanumeric(name)) {
    send_message(id, "Invalid player name!");
    return;
  }
  const Player& target = player_table[target_slot];
  const std::string ignorer = db_escape(p.account_name), account = db_escape(target.account_name);
  std::optional<DbRows> rows =
      db_query("select igNr from ignorePlayer where igAcctName='" + account + "' and igIgnorer='" + ignorer + "'");
  if (!rows) return;
  if (rows->count() > 0) {
    send_message(id, target.name + "'s account is already on your ignore list.");
    return;
  }
  if (!db_execute("insert into ignorePlayer values(0, '', '" + ignorer + "', '" + db_escape(target.name) + "', '" +
                  account + "')"))
    return;
  p.ignore_list.push_back(target.account_name);
  send_message(id, "Done: " + target.name + " (and all their alts) added to your ignore list.");
}

}  // namespace

void cmd_ignore_account(CommandContext& ctx) {
  if (refused_without_database(ctx.id)) return;
  if (ctx.args.empty())
    list_ignored(ctx.id, ctx.player);
  else
    add_ignored(ctx.id, ctx.player, ctx.args);
}

// The player need not be online: the name is looked up in the table.
void cmd_unignore_account(CommandContext& ctx) {
  if (refused_without_database(ctx.id)) return;
  Player& p = ctx.player;
  const std::string& name = ctx.args;
  if (name.empty()) {
    send_message(ctx.id, "Usage: /unignore <playername>");
    return;
  }
  if (!is_alphanumeric(name)) {
    send_message(ctx.id, "Invalid player name!");
    return;
  }
  const std::string ignorer = db_escape(p.account_name);
  std::optional<DbRows> rows = db_query("select igAcctName from ignorePlayer where igCharName='" + db_escape(name) +
                                        "' and igIgnorer='" + ignorer + "'");
  if (!rows) return;
  if (!rows->next()) {
    send_message(ctx.id, name + " is not on your ignore list.");
    return;
  }
  const std::string account = rows->text(0);
  if (!db_execute("delete from ignorePlayer where igIgnorer='" + ignorer + "' and igAcctName='" + db_escape(account) +
                  "'"))
    return;
  if (db_affected_rows() == 0) {
    send_message(ctx.id, "Player not found!");
    return;
  }
  if (auto it = std::find(p.ignore_list.begin(), p.ignore_list.end(), account); it != p.ignore_list.end())
    p.ignore_list.erase(it);
  send_message(ctx.id, "Done.");
}
