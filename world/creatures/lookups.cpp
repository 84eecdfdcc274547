#include "world/creatures/lookups.h"

#include "world/creatures/health.h"
#include "world/creatures/monsters.h"

Sentient* get_sent_ptr(int id) {
  if (id < 0) return nullptr;
  // Placeholder until the player table exists: no player slot is in use.
  if (id < MAX_PLAYERS) return nullptr;
  return monsters.get_by_id(id);
}

Monster* get_monster_ptr(int id) { return monsters.get_by_id(id); }
