// PLACEHOLDERS until the server level and the loading and unloading of levels exist
// (see level_table.h): the table stays empty, so nothing is ever loaded or unloaded.
#include "world/levels/level_table.h"

#include <algorithm>

#include "common/config.h"
#include "world/creatures/player.h"

int load_maps() { return 0; }
int unload_map(int, int) { return 1; }
void unload_temp_map(int) {}
void delete_unused_random_maps() {}
bool is_arena_level(int) { return false; }
int load_map(int, bool, int) { return 2; }

namespace {

bool loaded_or_loads(int n) {
  if (!get_loaded_map(n)) load_map(n, true, -1);
  return get_loaded_map(n) != nullptr;
}

}  // namespace

int get_bind_level(Player& p, bool town_portal) {
  const char* key = town_portal       ? "default_tp_level"
                    : p.is_vampyric() ? "default_vampire_bind_level"
                                      : "default_bind_level";
  const int fallback = std::max(0, server_config.get_int(key));
  if (p.bind_level >= 0 && p.bind_level < num_levels && loaded_or_loads(p.bind_level)) return p.bind_level;
  loaded_or_loads(fallback);
  return fallback;
}

void delete_all_portals(int) {}
