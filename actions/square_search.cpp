// Searching a square: a floor trap or a secret door on an empty square, the contents of a
// corpse or barrel, else the level's `search` hook, once per square until the player's
// list of recently searched squares has expired.
#include "actions/square_search.h"

#include "actions/pick_up.h"
#include "common/data/skills_classes.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/chest_opening.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// True when the empty square's floor trap or hidden door was found (and told).
bool found_in_floor(int id, SMap& map, int x, int y, int level) {
  Player& p = player_table[id];
  const int feature = map.get_feat_typ(x, y);
  if (feature == TRIG_TRAP) {
    const int skill = chest::trap_skill();
    if (sc.class_can_use_skill(p.cls, skill) && p.get_skill(skill) > static_cast<float>(int_rand(50))) {
      net.sckSend(id, "M %s", "You found a trap!");
      return true;
    }
  } else if (feature == FEATURE_SECRET_DOOR && map.get_feat_val(x, y) != 0) {
    net.sckSend(id, "M You found a secret door!");
    reset_trigger(x, y, level, 0);
    update_everyones_fov(&p, -1, -1, -1);
    return true;
  }
  return false;
}

}  // namespace

void search_square(int id, SMap& map, int x, int y, int level) {
  Player& p = player_table[id];
  const Item top = map.get_item_code(x, y);
  if (top.intVal() == -1 && found_in_floor(id, map, x, y, level)) return;
  p.recent_squares.expire();
  const int base = top.intVal() == -1 ? 0 : get_base_code(top);
  if (base == BASE_CORPSE || base == BASE_BARREL) {
    chest::loot(id, map, x, y, false);
    return;
  }
  if (p.recent_squares.contains(x, y)) {
    net.sckSend(id, "M You find nothing of note.");
    return;
  }
  const bool found = script_search(id, x, y, level, !p.auto_pickup);
  // The script may have moved, killed or removed him.
  Player* after = in_game_player(id);
  if (!after || after->hp <= 0 || after->map_level != level) return;
  if (!found) {
    net.sckSend(id, "M You find nothing of note.");
    return;
  }
  after->recent_squares.add(x, y);
  if (after->auto_pickup && pick_up_at(id, x, y, level, true))
    if (Player* picker = in_game_player(id)) update_everyones_fov(picker, -1, -1, -1);
}
