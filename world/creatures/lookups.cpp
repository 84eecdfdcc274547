#include "world/creatures/lookups.h"

#include "world/creatures/health.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

Sentient* get_sent_ptr(int id) {
  if (id < 0) return nullptr;
  if (id < MAX_PLAYERS) return get_player_ptr(id, true);
  return monsters.get_by_id(id);
}

Player* get_player_ptr(int slot, bool only_in_use) {
  if (slot < 0 || slot >= MAX_PLAYERS) return nullptr;
  Player* p = &player_table[slot];
  return only_in_use && !p->in_use ? nullptr : p;
}

Monster* get_monster_ptr(int id) { return monsters.get_by_id(id); }
