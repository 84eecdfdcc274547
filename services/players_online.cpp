/*
 * Answers who is in the game from the fixed player table. The other lookups and the loops go
 * through in_game_player, so its range and in_use checks guard them all.
 */
#include "services/players_online.h"

#include "common/net/socket.h"
#include "services/server_state.h"
#include "world/creatures/player.h"

Player* in_game_player(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS || !player_table[slot].in_use) return nullptr;
  // Points into the table itself, so what a caller changes is the live record.
  return &player_table[slot];
}

Player* ready_player(int slot) {
  Player* p = in_game_player(slot);
  return p && p->entered ? p : nullptr;
}

Player* alive_on_level(int slot, int level) {
  Player* p = in_game_player(slot);
  return p && p->hp > 0 && p->map_level == level ? p : nullptr;
}

bool is_hidden_dm(const Player& p) { return p.dm && p.dm_invisible; }

int count_players_online(bool include_hidden) {
  int n = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    if (p && (include_hidden || !is_hidden_dm(*p))) ++n;
  }
  return n;
}

int get_players_on_level(int level, std::vector<int>& ids) {
  ids.clear();
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    if (p && p->map_level == level) ids.push_back(i);
  }
  return static_cast<int>(ids.size());
}

void flush_pending_player_lines() {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (in_game_player(i) && !pending_player_lines[i].empty()) net.sckSend(i, pending_player_lines[i]);
    // Cleared outside the test above, so text queued for an empty slot cannot reach whoever takes
    // that slot next.
    pending_player_lines[i].clear();
  }
}
