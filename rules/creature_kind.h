#pragma once
// Which kind of creature a Sentient is, without trusting its id alone: the rules are also
// handed creatures that belong to nobody (a blank defender, a script's temporary), and only
// the records of the player table and of the monster registry are players and monsters.
// Also what kind of weapon a creature strikes with.
#include "common/data/skills_classes.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

// The player record when s is one, else null.
inline Player* player_of(Sentient* s) {
  if (!s || s->id < 0 || s->id >= MAX_PLAYERS) return nullptr;
  return s == &player_table[s->id] ? &player_table[s->id] : nullptr;
}
// The registry's monster when s is one, else null.
inline Monster* monster_of(Sentient* s) {
  if (!s || s->id < FIRST_SENTIENT_ID) return nullptr;
  Monster* m = get_monster_ptr(s->id);
  return m == s ? m : nullptr;
}

// An equipment slot holds something.
inline bool holds(const Item& item) { return item.isValid(); }

// A staff or rod, or a weapon whose skill intelligence governs: it shapes spells.
inline bool is_mage_weapon(const Item& weapon) {
  return wl.get_weapon_type(weapon) == W_MAGE || sc.get_governing_stat(wl.get_weapon_skill(weapon)) == STAT_INTEL;
}
