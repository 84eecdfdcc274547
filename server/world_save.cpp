#include "server/world_save.h"

#include "common/config.h"
#include "common/data/crops.h"
#include "common/utils.h"
#include "rules/pets.h"
#include "services/players_online.h"
#include "services/server_flags.h"
#include "services/server_levels.h"
#include "services/world_features.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"
#include "world/levels/level_table.h"

namespace {

void save_players() {
  const std::string dir = get_server_dir_path("splayers", "");
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = in_game_player(i);
    if (!p) continue;
    plr::save(*p, &player_inventories[i], dir);  // logs its own failure
    save_pet(i);
  }
}

}  // namespace

int save_world() {
  // The players' files first, the piles right after them: what a player took from the
  // ground or left there is then in one place on disk.
  world_features.save_player_merchants();
  save_players();
  save_level_items(false);
  // Each of these logs its own failure; the rest is saved all the same.
  vars.save();
  crops.save();
  world_features.save_kegs();
  return 0;
}
