#include "world/levels/level_table.h"

#include "world/levels/smap.h"

int num_levels = NUM_STATIC_LEVELS;
std::vector<std::unique_ptr<SMap>> levels(NUM_STATIC_LEVELS);
int loaded_level_count = 0;

SMap* get_loaded_map(int n) {
  if (n < 0 || n >= num_levels || static_cast<size_t>(n) >= levels.size()) return nullptr;
  return levels[static_cast<size_t>(n)].get();
}

int map_file_number(int n) {
  const SMap* map = get_loaded_map(n);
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

int reset_player(int) { return 0; }

LevelLife* get_level_life(int n) { return get_loaded_map(n); }
