#include "services/server_levels.h"

#include "common/program.h"
#include "world/levels/level_life.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

class WorldLevels : public ServerLevels {
 public:
  int count() override { return num_levels; }
  int loaded_count() override { return loaded_level_count; }
  CMap* map(int n) override { return get_loaded_map(n); }
  LevelLife* life(int n) override { return get_level_life(n); }
  bool is_ring(int n) override { return is_betting_ring_level(n); }
  bool is_arena(int n) override { return is_arena_level(n); }
  int unload(int n, int flag) override { return unload_map(n, flag); }
  void unload_temp(int n) override { unload_temp_map(n); }
  void delete_unused_random_maps() override { ::delete_unused_random_maps(); }
  void refresh_views(int n) override { update_everyones_fov(n); }
  void retry_held_files() override { retry_held_level_files(); }
  std::vector<std::string> held_item_files_with_changes() override {
    std::vector<std::string> paths;
    for (int n = 0; n < num_levels; ++n)
      if (SMap* map = get_loaded_map(n); map && map->items_held() && map->items_changed_since_save())
        paths.push_back(map->get_items_filename());
    return paths;
  }
};

WorldLevels world_levels;
ServerLevels* fake_levels = nullptr;

// The level's upkeep fields when a save point hands over its item file: its piles changed
// since the file was last read or handed over (a random level is made anew each time: its
// items are kept only when one player owns the whole world); null otherwise.
LevelLife* level_with_changed_items(ServerLevels& table, int n, bool single_player) {
  CMap* map = table.map(n);
  LevelLife* life = map ? table.life(n) : nullptr;
  return life && (!map->is_random || single_player) && life->items_changed_since_save() ? life : nullptr;
}

}  // namespace

ServerLevels& server_levels() { return fake_levels ? *fake_levels : world_levels; }

void save_changed_level_items() {
  ServerLevels& table = server_levels();
  const bool single_player = is_single_player();
  for (int n = 0; n < table.count(); ++n)
    if (LevelLife* life = level_with_changed_items(table, n, single_player)) life->save_items();
}

bool level_items_wait_for_rows() {
  ServerLevels& table = server_levels();
  const bool single_player = is_single_player();
  for (int n = 0; n < table.count(); ++n)
    if (LevelLife* life = level_with_changed_items(table, n, single_player); life && life->item_rows_pending()) return true;
  return false;
}

void set_fake_server_levels(ServerLevels* levels) { fake_levels = levels; }
void clear_fake_server_levels() { fake_levels = nullptr; }
