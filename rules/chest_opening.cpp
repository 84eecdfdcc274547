// Opening and looting chests. A chest is the top item of a pile and holds what lies below
// it; its lock and trap are bits of its own code word.
#include "rules/chest_opening.h"

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace chest {

bool is_chest(const Item& item) { return item.intVal() != -1 && get_base_code(item) == BASE_CHEST; }

float difficulty(const Item& c) { return nibble_to_percent(get_to_mod(c)); }

Item with_modifier(const Item& c, int modifier) {
  return make_code(get_base_code(c), get_material(c), get_to_mod(c), modifier);
}

int trap_skill() {
  return common_config.is_true("combined_security") ? common_config.get_int("skill_SK_LOCKPICKING")
                                                    : common_config.get_int("skill_SK_TRAPS");
}

}  // namespace chest

void chest::open(int id, SMap& map, int x, int y, int level) {
  const Item c = map.get_item_code(x, y);
  if (!is_chest(c)) {
    net.sckSend(id, "M You cannot open that!");
    return;
  }
  const int modifier = get_modifier(c);
  if ((modifier & chest::LOCKED) != 0) {
    net.sckSend(id, "M The %s is locked!", wl.get_name(c).c_str());
    return;
  }
  if ((modifier & chest::TRAPPED) != 0 && !map.no_pvp_allowed()) {
    net.sckSend(id, "M The %s was trapped!", wl.get_name(c).c_str());
    const int keep_shut = script_do_chest_trap(id, x, y, get_to_mod(c));
    // The trap's script may have killed or moved him, or taken the chest.
    SMap* after = get_loaded_map(level);
    if (!after || !alive_on_level(id, level)) return;
    const Item top = after->get_item_code(x, y);
    if (!is_chest(top)) return;
    if (int_rand(100) < keep_shut) {
      after->set_item_code(x, y, make_trap_found(top));
      return;
    }
    loot(id, *after, x, y, true);
    return;
  }
  loot(id, map, x, y, true);
}

void chest::loot(int id, SMap& map, int x, int y, bool opening) {
  Player& p = player_table[id];
  int time = -1;
  Item c;
  if (map.removeitm(x, y, nullptr, &c, &time) != 0) return;
  const bool permanent = get_modifier(c) == 0;
  const Item top = map.get_item_code(x, y);
  if (top.intVal() == -1 || wl.get_type(top) == ITEM_PSEUDO) {
    net.sckSend(id, "M You find nothing of note.");
    if (permanent)
      map.add_item(x, y, 1, c, false, time, "");
    else
      update_everyones_fov(&p, -1, -1, -1);
    return;
  }
  net.sckSend(id, "M You found something!");
  // Who lives off the land may take what a consumed chest held, as if he had dropped it.
  if (p.perks[PERK_LOTL] && opening && !permanent) map.set_pile_owner(x, y, p.name, game_time);
  // One of the contents stays on the square (on the chest put back, when it is permanent);
  // the rest spills onto the free squares around.
  int spill = map.count_pile_items(x, y) - 1;
  if (permanent) map.add_item_to_pile_bottom(x, y, 1, c, false, time);
  for (; spill > 0; --spill) {
    const MapItem* t = map.get_item_ptr(x, y);
    if (!t || is_chest(t->code) || t->furniture) break;
    const std::string owner = t->owner;
    int qty = 0;
    Item item;
    map.removeitm(x, y, &qty, &item, nullptr);
    map.add_item_on_empty_tile(x, y, qty, item, true, game_time, owner);
  }
  update_everyones_fov(&p, -1, -1, -1);
}


SMap* chest::level_in_reach(int id, int& x, int& y) {
  const Player* p = in_game_player(id);
  if (!p) return nullptr;
  SMap* map = get_loaded_map(p->map_level);
  if (!map) return nullptr;
  if (map->is_continent()) map->wrap_x(x);
  // Only his own square and its neighbours; anything else is ignored.
  if (!map->on_map(x, y) || !within_range(p->x, p->y, p->map_level, x, y, p->map_level, 1)) return nullptr;
  return map;
}
