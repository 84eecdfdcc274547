#include "server/database/cross_server_chat.h"

#include <climits>
#include <optional>

#include "common/config.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "server/database/connection.h"
#include "services/database/queries.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

// The label each server's tag puts in place of "(global):".
struct ChatLabel {
  const char* tag;
  const char* label;
};
constexpr ChatLabel CHAT_LABELS[] = {
    {"reg", "(Reg):"}, {"PD", "(PD):"},   {"NG", "(NG):"},   {"A", "(Alpha):"},
    {"W", "(Weekly):"}, {"PvP", "(PvP):"}, {"tavo", "(Tavo):"},
};

std::string server_condition(const std::string& server_id) { return "chat_to_server_id='" + db_escape(server_id) + "'"; }

bool pull_running = false;

bool expiry_running = false;
bool expiry_failure_said = false;  // since the rows were last removed

}  // namespace

std::vector<ChatRow> read_cross_server_chat(const std::string& server_id) {
  std::vector<ChatRow> out;
  std::optional<DbRows> rows = db_query("select * from chat where " + server_condition(server_id) +
                                        " order by chat_nr limit " + int_to_str(CHAT_ROWS_PER_PULL));
  if (!rows) return out;
  while (rows->next()) {
    // The table numbers every row; one without a number could not be deleted by it.
    const std::optional<int64_t> number = rows->int_column(0, INT64_MIN, INT64_MAX);
    if (!number) continue;
    out.push_back({*number, rows->text(2), rows->text(3)});
  }
  return out;
}

std::string cross_server_chat_message(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size()) return "";
  const std::string tag = text.substr(0, colon);
  const std::string message = text.substr(colon + 1);
  for (const ChatLabel& l : CHAT_LABELS) {
    if (tag == l.tag) return replace_all("(global):", l.label, message);
  }
  return message;
}

void show_cross_server_chat(const ChatRow& row) {
  const std::string message = cross_server_chat_message(row.text);
  if (message.empty()) return;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    const Player* p = ready_player(slot);
    if (p && p->global_chat && !string_in_vector(p->ignore_list, row.sender)) net.sckSend(slot, "Mc" + message);
  }
}

bool delete_cross_server_chat(const std::vector<ChatRow>& rows, const std::string& server_id) {
  if (rows.empty()) return true;
  std::string numbers;
  for (const ChatRow& row : rows) {
    if (!numbers.empty()) numbers += ',';
    numbers += std::to_string(row.number);
  }
  return db_execute("delete from chat where " + server_condition(server_id) + " and chat_nr in (" + numbers + ")");
}

void pull_cross_server_chat() {
  // One pull at a time: a slow database is not asked again before it has answered.
  if (pull_running || database_state() != DatabaseState::connected) return;
  pull_running = ask_database<std::vector<ChatRow>>(
      "chat pull",
      [server_id = server_config.get("server_id")] {
        // Read again next second when it fails (a table locked by another session).
        const RepeatedStatements repeated;
        std::vector<ChatRow> rows = read_cross_server_chat(server_id);
        // Rows that stay would be shown again at the next pull.
        if (!delete_cross_server_chat(rows, server_id)) rows.clear();
        return rows;
      },
      [](std::optional<std::vector<ChatRow>> rows) {
        pull_running = false;
        // Rows that come while nobody is on line are dropped unseen.
        if (!rows || count_players_online(true) == 0) return;
        for (const ChatRow& row : *rows) show_cross_server_chat(row);
      });
}

void expire_unclaimed_chat() {
  if (expiry_running || database_state() != DatabaseState::connected) return;
  expiry_running = ask_database<std::string>(
      "chat expiry",
      [] {
        const RepeatedStatements repeated;
        // In seconds of the database's own clock, which wrote chat_made: no time zone, no
        // change of the clocks, and no clock of this server plays a part.
        if (db_execute("delete from chat where unix_timestamp(chat_made) < unix_timestamp() - " +
                       std::to_string(UNCLAIMED_CHAT_MINUTES * 60)))
          return std::string();
        const std::string error = db_last_error();
        return error.empty() ? std::string("no connection") : error;
      },
      [](std::optional<std::string> failure) {
        expiry_running = false;
        if (!failure) return;
        if (failure->empty()) {
          if (expiry_failure_said) writelog("The relayed chat rows nobody took are removed again.");
          expiry_failure_said = false;
        } else if (!expiry_failure_said) {
          expiry_failure_said = true;
          writelog("The relayed chat rows nobody took cannot be removed (%s): tried again each minute", failure->c_str());
        }
      });
}
