/*
 * Turns per-slot counters into log lines and removals. The functions work on the slot's entry in
 * player_table, and the three checks pass a slot to remove_player and tell the caller whether to
 * stop there.
 */
#include "actions/connection_upkeep.h"

#include "common/log.h"
#include "services/server_calls.h"
#include "world/creatures/player.h"

namespace {

constexpr int LAG_LOG_STEP = 100;

}  // namespace

void log_lag(int slot) {
  const Player& p = player_table[slot];
  if (p.lag_count > LAG_LOGGED_ABOVE && p.lag_count % LAG_LOG_STEP == 0)
    writelog("player %s id=%d is lagged t=%d", p.name.c_str(), slot, p.lag_count);
}

bool drop_if_not_entered(int slot) {
  Player& p = player_table[slot];
  ++p.online_seconds;
  if (p.in_use) return false;
  // A new character waiting for his file has been accepted: the disk's pace is not his.
  if (p.online_seconds > SECONDS_TO_ENTER && !p.awaiting_file) server_calls.remove_player(slot, Removal::quiet);
  return true;
}

bool remove_if_link_dead(int slot) {
  const Player& p = player_table[slot];
  if (!p.leaving || p.cooloffs[CO_LINK_GRACE] != 0) return false;
  server_calls.remove_player(slot, Removal::announced | Removal::saved);
  return true;
}

bool remove_if_silent(int slot) {
  Player& p = player_table[slot];
  ++p.move_timer;
  ++p.idle_count;
  // The count is raised before this test, so a player at 44 becomes 45 and is removed in the same
  // call.
  if (p.idle_count < SILENT_SECONDS) return false;
  writelog("Removing disconnected player with id=%d.", slot);
  server_calls.remove_player(slot, Removal::announced | Removal::saved);
  return true;
}
