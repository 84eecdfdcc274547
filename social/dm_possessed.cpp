/*
 * Finds the creature a player possesses by its stored id, or one standing next to him by a search.
 */
#include "social/dm_possessed.h"

#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {
constexpr int ONE_RING = 1;
constexpr int ANY_CREATURE = -1;
}  // namespace

Monster* possessed_creature(const Player& p) { return p.possessed_id < 0 ? nullptr : monsters.get_by_id(p.possessed_id); }

Monster* creature_beside(const Player& p) {
  const int id = find_npc(p.x, p.y, p.map_level, MON_MONSTER, 0, ONE_RING, NpcSearch::any_kind, ANY_CREATURE);
  // Ids below MAX_PLAYERS belong to players, so they yield null.
  return id >= MAX_PLAYERS ? get_monster_ptr(id) : nullptr;
}
