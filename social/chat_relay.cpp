/*
 * Queues global chat lines and writes them to the database in batches, oldest first.
 * relay_global_chat appends a line and calls send_waiting_lines at once; relay_waiting_chat makes
 * the same call later for what is left. Each batch is copied into one statement that insert_lines
 * runs on the database's thread, and its lines leave the queue only when the answer reports
 * success. At most one statement is under way, marked by `sending`.
 */
#include "social/chat_relay.h"

#include <deque>
#include <optional>
#include <set>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "services/database/retry_pause.h"
#include "services/game_clock.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

// Lines sent in one statement at most.
constexpr size_t LINES_PER_STATEMENT = 64;

struct WaitingLine {
  uint64_t number = 0;
  std::string account;
  std::string text;  // "<server_id>:" and the line
  int slot = -1;
  std::string speaker;
  int64_t said_s = 0;
};

struct Relay {
  std::deque<WaitingLine> waiting;
  uint64_t next_number = 1;
  bool sending = false;
  int64_t next_try_s = 0;
  RetryPause pause{1, 8};          // seconds
  bool failure_logged = false;     // since the relay last worked
  uint64_t dropped = 0;            // since then
  std::set<std::string> told;      // speakers told since then
};

Relay relay;

void drop(const WaitingLine& line) {
  if (relay.dropped++ == 0)
    writelog("Global chat does not reach the other servers: lines are dropped until the database takes them again");
  // A name enters `told` once, so a speaker with ten lost lines gets one message. His slot may
  // have changed hands since he spoke, hence the name check below.
  if (!relay.told.insert(line.speaker).second) return;
  const Player* p = in_game_player(line.slot);
  if (p && p->name == line.speaker) send_message(line.slot, RELAY_DROPPED_TEXT);
}

void drop_old_lines() {
  // Lines are queued in the order they were said, so the first one young enough ends the search: a
  // line said at second 1000 goes at 1600.
  while (!relay.waiting.empty() && curr_s - relay.waiting.front().said_s >= RELAY_LINE_WAIT_SECONDS) {
    drop(relay.waiting.front());
    relay.waiting.pop_front();
  }
}

// One statement for the lines: one row for each of them and each tag but the server's own.
std::string insert_statement(const std::vector<WaitingLine>& lines, const std::string& own) {
  std::string sql = "insert into chat values ";
  bool first = true;
  for (const WaitingLine& line : lines) {
    // Begins with the quote that closes the tag, which the inner loop puts in front. On server
    // "reg" one line gives six rows.
    const std::string values = "', '" + db_escape(line.account) + "', '" + db_escape(line.text) + "')";
    for (const char* tag : CHAT_SERVER_TAGS) {
      if (own == tag) continue;
      if (!first) sql += ", ";
      first = false;
      sql += "(0, '" + std::string(tag) + values;
    }
  }
  return sql;
}

// On the database's thread: "" once written, else why not.
std::string insert_lines(const std::string& statement) {
  const RepeatedStatements repeated;
  if (db_execute(statement)) return "";
  const std::string error = db_last_error();
  // An empty string would be taken for success, and the lines would leave the queue unwritten.
  return error.empty() ? "no connection" : error;
}

void lines_written(uint64_t last_number) {
  while (!relay.waiting.empty() && relay.waiting.front().number <= last_number) relay.waiting.pop_front();
  if (relay.failure_logged || relay.dropped > 0)
    writelog("Global chat reaches the other servers again: %llu lines were dropped meanwhile",
             static_cast<unsigned long long>(relay.dropped));
  relay.failure_logged = false;
  relay.dropped = 0;
  relay.told.clear();
  relay.pause.reset();
  relay.next_try_s = 0;
}

void send_waiting_lines() {
  // Must come before the dropping: a line under way could otherwise be reported lost and still be
  // written.
  if (relay.sending) return;
  drop_old_lines();
  if (relay.waiting.empty() || curr_s < relay.next_try_s || database_state() != DatabaseState::connected) return;
  std::vector<WaitingLine> lines;
  for (const WaitingLine& line : relay.waiting) {
    if (lines.size() == LINES_PER_STATEMENT) break;
    lines.push_back(line);
  }
  const uint64_t last_number = lines.back().number;
  relay.sending = ask_database<std::string>(
      "chat relay", [statement = insert_statement(lines, server_config.get("server_id"))] { return insert_lines(statement); },
      [last_number](std::optional<std::string> failure) {
        relay.sending = false;
        if (failure && failure->empty()) {
          lines_written(last_number);
          // A backlog goes on without waiting for the next second: 256 lines take four statements.
          send_waiting_lines();
          return;
        }
        if (!relay.failure_logged)
          writelog("Global chat waits for the database (%s): the lines go when it takes them",
                   failure ? failure->c_str() : "it is away");
        relay.failure_logged = true;
        relay.next_try_s = curr_s + relay.pause.after_failure();
      });
}

}  // namespace

void relay_global_chat(int slot, const std::string& line) {
  const Player* p = in_game_player(slot);
  if (!p || line.size() < 2 || database_state() == DatabaseState::none) return;
  WaitingLine waiting{relay.next_number++, p->account_name, server_config.get("server_id") + ":" + line.substr(2),
                      slot, p->name, curr_s};
  // A full queue refuses the new line and keeps the older ones. The number it used up leaves a
  // gap, but the order still ascends.
  if (relay.waiting.size() >= MAX_WAITING_RELAY_LINES) {
    drop(waiting);
    return;
  }
  relay.waiting.push_back(std::move(waiting));
  send_waiting_lines();
}

void relay_waiting_chat() { send_waiting_lines(); }
