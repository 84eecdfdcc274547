#include "server/database/cross_server_chat.h"

#include <climits>
#include <deque>
#include <optional>

#include "common/config.h"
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

// The newest row's number at each of the last minutes, oldest first.
std::deque<int64_t> minute_marks;
bool expiry_running = false;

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
  std::optional<int64_t> expired;
  if (minute_marks.size() >= UNCLAIMED_CHAT_MINUTES) expired = minute_marks.front();
  expiry_running = ask_database<std::optional<int64_t>>(
      "chat expiry",
      [expired]() -> std::optional<int64_t> {
        const RepeatedStatements repeated;
        if (expired && !db_execute("delete from chat where chat_nr <= " + std::to_string(*expired))) return std::nullopt;
        std::optional<DbRows> rows = db_query("select coalesce(max(chat_nr), 0) from chat");
        if (!rows || !rows->next()) return std::nullopt;
        return rows->int_column(0, 0, INT64_MAX);
      },
      [expired](std::optional<std::optional<int64_t>> newest) {
        expiry_running = false;
        if (!newest || !*newest) return;
        if (expired) minute_marks.pop_front();
        minute_marks.push_back(**newest);
      });
}
