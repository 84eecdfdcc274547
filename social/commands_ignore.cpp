#include "social/commands_ignore.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/strings.h"
#include "services/database/player_waits.h"
#include "services/database/queries.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

// The lists live in the database: true (the player told) while it cannot be asked.
bool refused_without_database(int id) {
  if (database_state() == DatabaseState::connected) return false;
  send_message(id, database_unavailable_text());
  return true;
}

// Hands the player's request to the database's thread; `answer` tells him the outcome
// once it is in (`work` gives nothing when a statement failed: that is in the log). He is
// told when the request cannot be handed in, or the database did not answer or went away
// meanwhile.
template <class R>
void ask_for(int id, const char* what, std::function<std::optional<R>()> work,
             std::function<void(const R&)> answer) {
  const bool handed_in = ask_database_for_player<std::optional<R>>(
      id, what, std::move(work), [id, answer = std::move(answer)](std::optional<std::optional<R>> result) {
        if (result && *result) return answer(**result);
        if (!result || database_state() != DatabaseState::connected) send_message(id, database_unavailable_text());
      });
  if (!handed_in) send_message(id, DATABASE_BUSY_TEXT);
}

// The same player still in the slot once an answer comes.
Player* still_there(int id, const std::string& name) {
  Player* p = in_game_player(id);
  return p && p->name == name ? p : nullptr;
}

void list_ignored(int id, const Player& p) {
  ask_for<std::vector<std::string>>(
      id, "ignore list",
      [account = p.account_name]() -> std::optional<std::vector<std::string>> {
        std::optional<DbRows> rows = db_query("select igCharName from ignorePlayer where igIgnorer='" +
                                              db_escape(account) + "' order by igCharName");
        if (!rows) return std::nullopt;
        std::vector<std::string> names;
        while (rows->next()) names.push_back(rows->text(0));
        return names;
      },
      [id](const std::vector<std::string>& names) {
        if (names.empty()) return send_message(id, "There is no one on your ignore list.");
        send_message(id, "Currently ignoring:");
        for (const std::string& name : names) send_message(id, name);
      });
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
  // The row outlasts him.
  if (!take_database_row(id)) return;
  const Player& target = player_table[target_slot];
  // True when the row was added, false when the account was on the list already.
  ask_for<bool>(
      id, "ignore",
      [ignorer = db_escape(p.account_name), account = db_escape(target.account_name),
       character = db_escape(target.name)]() -> std::optional<bool> {
        std::optional<DbRows> rows =
            db_query("select igNr from ignorePlayer where igAcctName='" + account + "' and igIgnorer='" + ignorer + "'");
        if (!rows) return std::nullopt;
        if (rows->count() > 0) return false;
        if (!db_execute("insert into ignorePlayer values(0, '', '" + ignorer + "', '" + character + "', '" + account +
                        "')"))
          return std::nullopt;
        return true;
      },
      [id, me = p.name, target_name = target.name, target_account = target.account_name](const bool& added) {
        if (!added) return send_message(id, target_name + "'s account is already on your ignore list.");
        if (Player* q = still_there(id, me)) q->ignore_list.push_back(target_account);
        send_message(id, "Done: " + target_name + " (and all their alts) added to your ignore list.");
      });
}

// What an unignore found: the account taken off, or why nothing was.
struct Unignored {
  std::string account;  // empty: none
  bool listed = false;
};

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
  const int id = ctx.id;
  ask_for<Unignored>(
      id, "unignore",
      [ignorer = db_escape(p.account_name), character = db_escape(name)]() -> std::optional<Unignored> {
        std::optional<DbRows> rows = db_query("select igAcctName from ignorePlayer where igCharName='" + character +
                                              "' and igIgnorer='" + ignorer + "'");
        if (!rows) return std::nullopt;
        Unignored u;
        if (!rows->next()) return u;
        u.listed = true;
        const std::string account = rows->text(0);
        if (!db_execute("delete from ignorePlayer where igIgnorer='" + ignorer + "' and igAcctName='" +
                        db_escape(account) + "'"))
          return std::nullopt;
        if (db_affected_rows() != 0) u.account = account;
        return u;
      },
      [id, name, me = p.name](const Unignored& u) {
        if (!u.listed) return send_message(id, name + " is not on your ignore list.");
        if (u.account.empty()) return send_message(id, "Player not found!");
        if (Player* q = still_there(id, me)) {
          if (auto it = std::find(q->ignore_list.begin(), q->ignore_list.end(), u.account); it != q->ignore_list.end())
            q->ignore_list.erase(it);
        }
        send_message(id, "Done.");
      });
}
