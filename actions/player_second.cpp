#include "actions/player_second.h"

#include "common/id_pool.h"
#include "rules/deaths.h"
#include "world/creatures/player.h"

PlayerSecond::PlayerSecond(int slot)
    : id(slot), name_(player_table[slot].name), online_seconds_(player_table[slot].online_seconds) {}

Player* PlayerSecond::player() const {
  if (player_ids.is_free(id)) return nullptr;
  Player& p = player_table[id];
  // The counter only grows while the same record stays; a new connection starts it at 0.
  if (!p.in_use || p.name != name_ || p.online_seconds < online_seconds_) return nullptr;
  return &p;
}

void damage_from(int slot, int amount, int attacker_id, const std::string& cause) {
  damage_player(slot, amount, attacker_id, 0, cause, 0, 0);
}
