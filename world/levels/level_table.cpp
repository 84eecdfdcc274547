/*
 * Keeps the server's levels in a vector indexed by level number and answers questions about them.
 * Lookups by number go through get_loaded_map, which turns a bad number or an empty slot into
 * null, so callers need a single test. num_levels is held beside the vector's own size, and
 * take_level_slot grows both together.
 */
#include "world/levels/level_table.h"

#include "world/creatures/player.h"
#include "world/levels/creature_level.h"
#include "world/levels/smap.h"

namespace {

CreatureLevel* fake_creature_level = nullptr;

}  // namespace

int num_levels = NUM_STATIC_LEVELS;
std::vector<std::unique_ptr<SMap>> levels(NUM_STATIC_LEVELS);
int loaded_level_count = 0;

SMap* get_loaded_map(int n) {
  if (n < 0 || n >= num_levels || static_cast<size_t>(n) >= levels.size()) return nullptr;
  return levels[static_cast<size_t>(n)].get();
}

int map_file_number(int n) {
  const SMap* map = get_loaded_map(n);
  // An instance 305 copied from level 12 gives 12; a number with no loaded level comes back
  // unchanged.
  return map && map->instance ? map->instance_level : n;
}

bool level_edited_by_script(int n) {
  const SMap* map = get_loaded_map(n);
  return map && map->lua_edited_this_map;
}

bool is_betting_ring_level(int n) {
  const SMap* map = get_loaded_map(n);
  return map && map->is_betting_ring();
}

bool is_arena_level(int n) {
  const SMap* map = get_loaded_map(n);
  return map && map->is_arena();
}

int players_on_level(int n) {
  int count = 0;
  for (const Player& p : player_table)
    if (p.in_use && p.map_level == n) ++count;
  return count;
}

int first_free_level_slot() {
  for (int i = NUM_STATIC_LEVELS; i < num_levels; ++i)
    if (!levels[static_cast<size_t>(i)]) return i;
  return num_levels;
}

int take_level_slot() {
  const int i = first_free_level_slot();
  // The slot handed out is still null: until the caller fills it, another call returns the same
  // number.
  if (i == num_levels) {
    levels.emplace_back();
    ++num_levels;
  }
  return i;
}

void save_edited_levels() {
  for (const auto& map : levels)
    if (map && map->level_file_stale) map->save_map();
}

void make_item_rows_ahead() {
  size_t made = 0;
  // The allowance shrinks as levels use it: after 10000 bytes the next level is offered 6384 of
  // the 16384.
  for (const auto& map : levels)
    if (map && (made += map->make_item_rows_ahead(ITEM_ROW_BYTES_PER_PASS - made)) >= ITEM_ROW_BYTES_PER_PASS) return;
}

LevelLife* get_level_life(int n) { return get_loaded_map(n); }

// Declared with CreatureLevel, where the creature code looks for them, but defined here:
// handing out a loaded level as a CreatureLevel needs the server level's class, which is
// built on that interface.
CreatureLevel* get_creature_level(int n) {
  // While a fake is set it answers for every number, loaded or not.
  return fake_creature_level ? fake_creature_level : get_loaded_map(n);
}

void set_fake_creature_level(CreatureLevel* level) { fake_creature_level = level; }
void clear_fake_creature_level() { fake_creature_level = nullptr; }
