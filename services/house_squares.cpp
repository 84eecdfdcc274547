// The two questions about house squares that the player actions ask: a house is the set of
// squares whose feature is a hook naming the owning account.
#include "common/program.h"
#include "services/house_squares.h"
#include "services/players_online.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// The level the player stands on; null when he is not in the game.
const SMap* own_level(int slot, const Player*& p) {
  p = in_game_player(slot);
  return p ? get_loaded_map(p->map_level) : nullptr;
}

}  // namespace

bool someone_elses_house(int slot, int x, int y) {
  const Player* p = nullptr;
  const SMap* map = own_level(slot, p);
  return map && map->feature_is_hook(x, y) && map->get_feat_text(x, y) != p->account_name;
}

bool player_may_use_house_square(int slot, int x, int y) {
  const Player* p = nullptr;
  const SMap* map = own_level(slot, p);
  if (!map) return false;
  if (map->feature_is_hook(x, y) && map->get_feat_text(x, y) == p->account_name) return true;
  return is_single_player() && map->get_feat_text(0, 0) == "HOUSE";
}
