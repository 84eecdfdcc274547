/*
 * Turns ids, names and squares into creature pointers and answers questions of ownership, party
 * and distance. One id space serves both kinds of creature: low ids index the player table, the
 * rest go to the monster registry. Square lookups and adjacency first fetch the loaded map, so on
 * a level that is not loaded they find nothing.
 */
#include "world/creatures/lookups.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "world/creatures/health.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// The three squares beside and below its own that a large creature also covers.
constexpr int kLargeCells[3][2] = {{1, 0}, {0, 1}, {1, 1}};

}  // namespace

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

int find_player(const std::string& name) {
  for (int i = 0; i < MAX_PLAYERS; ++i)
    if (player_table[i].in_use && player_table[i].name == name) return i;
  return -1;
}

int get_player_id_from_name(const std::string& name) { return find_player(name); }

Sentient* get_sent_ptr_xyz(int x, int y, int level) {
  const SMap* map = get_loaded_map(level);
  return map ? get_sent_ptr(map->get_sent_id_at(x, y)) : nullptr;
}

// Ids below FIRST_SENTIENT_ID come back unchanged, negative ones and free slots included, so the
// result does not prove that a player is there.
int get_owner_id(int id) {
  if (id < FIRST_SENTIENT_ID) return id;
  const Monster* m = monsters.get_by_id(id);
  return m && m->owner_id >= 0 && m->owner_id < FIRST_SENTIENT_ID ? m->owner_id : -1;
}

std::string get_owner_name(int id) {
  if (id >= 0 && id < MAX_PLAYERS) return player_table[id].name;
  const Monster* m = monsters.get_by_id(id);
  if (!m) return "";
  // The slot's current name wins; the name kept in the monster serves only when owner_id is no
  // player slot.
  if (m->owner_id >= 0 && m->owner_id < MAX_PLAYERS) return player_table[m->owner_id].name;
  return m->owner_name;
}

bool has_non_standard_spells(Monster* m) {
  if (!m) return false;
  for (int spell : m->known_spells)
    if (!monsters.base_has_spell(m->code, spell)) return true;
  return false;
}

void set_bind_level(int slot, int level) {
  if (Player* p = get_player_ptr(slot, false)) p->bind_level = level;
}

bool same_party(int a, int b) {
  const Player* pa = get_player_ptr(a, true);
  const Player* pb = get_player_ptr(b, true);
  // Without the test for a negative party, two players with the same negative value would count as
  // companions.
  return pa && pb && pa->party >= 0 && pa->party == pb->party;
}

bool within_range(int x1, int y1, int z1, int x2, int y2, int z2, int r) {
  if (z1 != z2) return false;
  // Widened to 64 bits because the difference of two ints can overflow an int.
  const int64_t dx = std::llabs(int64_t{x1} - x2), dy = std::llabs(int64_t{y1} - y2);
  if (dx <= r && dy <= r) return true;
  const SMap* map = get_loaded_map(z1);
  // With width 1000, x 2 and x 998 are 996 apart, and |996 - 1000| = 4, so they are in range for r
  // = 4.
  return map && map->type == CONTINENT && dy <= r && std::llabs(dx - map->width) <= r;
}

bool is_adjacent_xy(int x1, int y1, int x2, int y2, int level) {
  const SMap* map = get_loaded_map(level);
  return map && map->in_range(x1, y1, x2, y2, 1);
}

bool is_adjacent(Sentient* a, Sentient* b) {
  if (!a || !b || a->map_level != b->map_level) return false;
  const int level = a->map_level;
  if (is_adjacent_xy(a->x, a->y, b->x, b->y, level)) return true;
  if (a->large) {
    for (const auto& d : kLargeCells)
      if (is_adjacent_xy(a->x + d[0], a->y + d[1], b->x, b->y, level)) return true;
    return false;
  }
  if (b->large) {
    for (const auto& d : kLargeCells)
      if (is_adjacent_xy(a->x, a->y, b->x + d[0], b->y + d[1], level)) return true;
  }
  return false;
}

float ceil_float(float v) { return std::ceil(v); }
