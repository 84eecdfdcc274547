#include "services/database/kills.h"

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/config.h"
#include "common/log.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

// A write this slow is worth a line in the log.
constexpr int64_t SLOW_KILLS_UPDATE_MS = 11;

// One entry of the kill count, ready for the statements.
struct KillEntry {
  int code = 0;
  std::string name;  // escaped
  int count = 0;
};

// The entry of a key "<code>::<name>", or nothing when the key or the count is unusable.
bool parse_kill_entry(const std::string& key, int count, KillEntry& out) {
  const size_t sep = key.find("::");
  if (sep == std::string::npos || count <= 0) return false;
  const std::string code = key.substr(0, sep);
  if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos || code.size() > 9) return false;
  out.code = str_to_int(code);
  out.name = db_escape(rm_us2(key.substr(sep + 2)));
  out.count = count;
  return true;
}

struct KillWrites {
  int updates = 0;
  int inserts = 0;
};

// Adds one entry to today's row of the monster, making the row when there is none yet.
void write_kill_entry(const KillEntry& e, const std::string& player, const std::string& server, KillWrites& writes) {
  const bool updated = db_execute(sprintf_to_string(
      "update kills set count = count + %d where name='%s' and killName= '%s' and code=%d and server='%s' and "
      "kdate=curdate()",
      e.count, player.c_str(), e.name.c_str(), e.code, server.c_str()));
  if (!updated) return;
  if (db_affected_rows() != 0) {
    ++writes.updates;
    return;
  }
  if (db_execute(sprintf_to_string("insert into kills values('%s', %d,  '%s', %d, '%s', curdate())", player.c_str(),
                                   e.code, e.name.c_str(), e.count, server.c_str())))
    ++writes.inserts;
}

// On the database's thread: the kills in today's rows, in one transaction; true once
// stored.
bool store_kills(const std::map<std::string, int>& kills, const std::string& name, const std::string& server_id) {
  const int64_t start = platform::now_ms();
  if (!db_execute("begin")) return false;
  const std::string player = db_escape(name);
  const std::string server = db_escape(server_id);
  KillWrites writes;
  for (const auto& [key, count] : kills) {
    KillEntry entry;
    if (parse_kill_entry(key, count, entry)) {
      write_kill_entry(entry, player, server, writes);
    } else {
      writelog("kills entry refused: plyr=[%s] key=[%s] count=%d", name.c_str(), key.c_str(), count);
    }
  }
  // Kills not stored (the connection went) go back for the next try.
  const bool stored = db_execute("commit");
  const int64_t elapsed = platform::now_ms() - start;
  if (stored && writes.updates + writes.inserts > 0 && elapsed >= SLOW_KILLS_UPDATE_MS) {
    writelog("kills update plyr=[%s] updates=%d inserts=%d time taken=%ld", name.c_str(), writes.updates,
             writes.inserts, static_cast<long>(elapsed));
  }
  return stored;
}

}  // namespace

void update_kills(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS || database_state() != DatabaseState::connected) return;
  Player& p = player_table[slot];
  if (p.kills.empty()) return;
  auto kills = std::make_shared<std::map<std::string, int>>(std::move(p.kills));
  p.kills.clear();
  const std::string name = p.name;
  const bool handed_in = ask_database<bool>(
      "kills update",
      [kills, name, server = server_config.get("server_id")] { return store_kills(*kills, name, server); },
      [slot, kills, name](std::optional<bool> stored) {
        if (stored && *stored) return;
        Player* q = in_game_player(slot);
        if (!q || q->name != name) return;
        for (const auto& [key, count] : *kills) q->kills[key] += count;
      });
  if (!handed_in) p.kills = std::move(*kills);
}

void delete_kill_records(const std::string& name) {
  if (database_state() != DatabaseState::connected) return;
  submit_database_job(
      "kill records deleted",
      [name, server = server_config.get("server_id")] {
        const std::string player = db_escape(name);
        db_execute(sprintf_to_string("delete from kills where name='%s' and binary name='%s' and server='%s'",
                                     player.c_str(), player.c_str(), db_escape(server).c_str()));
      },
      nullptr);
}
