// Opening, inspecting and looting chests. A chest is the top item of a pile and holds what
// lies below it; its lock and trap are bits of its own code word.
#include "actions/chests.h"

#include <string>

#include "actions/item_use.h"
#include "actions/square_search.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "server/players_online.h"
#include "server/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace chest {

bool is_chest(const Item& item) { return item.intVal() != -1 && get_base_code(item) == BASE; }

float difficulty(const Item& c) { return nibble_to_percent(get_to_mod(c)); }

Item with_modifier(const Item& c, int modifier) {
  return make_code(get_base_code(c), get_material(c), get_to_mod(c), modifier);
}

int trap_skill() {
  return common_config.is_true("combined_security") ? common_config.get_int("skill_SK_LOCKPICKING")
                                                    : common_config.get_int("skill_SK_TRAPS");
}

}  // namespace chest

namespace {

using chest::is_chest;
using chest::loot;

// The player, alive and still on the level; null otherwise (a script may have moved,
// killed or removed him).
Player* still_there(int id, int level) {
  Player* p = in_game_player(id);
  return p && p->hp > 0 && p->map_level == level ? p : nullptr;
}

bool holds(int id, const Item& item) { return player_inventories[id].get_qty(item) > 0; }

// The blackrock kit that cannot be dropped, else the plain one; code 0 when he has neither.
Item disarming_kit(int id) {
  for (const item_list_node* n = player_inventories[id].head; n; n = n->next) {
    const Item& it = n->item;
    if (get_base_code(it) == chest::BASE_TRAP_KIT && get_material(it) == MAT_BLACKROCK &&
        (it.code & ITEM_BIT_NODROP) != 0 && !is_in_bank(it))
      return it;
  }
  const Item plain(chest::BASE_TRAP_KIT);
  return holds(id, plain) ? plain : Item(0);
}

// The trap found on an inspected chest: the player's kit goes to work on it.
void disarm(int id, int x, int y, int level) {
  const Item kit = disarming_kit(id);
  if (kit.intVal() == 0) return;
  usedir(id, sprintf_to_string("U %s %d %d %d 0", kit.str().c_str(), x, y, level));
}

// An inspected chest without a trap opens at once, unless it is locked.
void reopen(int id, int x, int y, int level) {
  const SMap* map = get_loaded_map(level);
  if (!map || !still_there(id, level)) return;
  const Item top = map->get_item_code(x, y);
  if (is_chest(top) && (get_modifier(top) & chest::LOCKED) != 0) return;
  open_chest(sprintf_to_string("S %d %d 1", x, y), id);
}

void inspect(int id, SMap& map, int x, int y, int level) {
  Player& p = player_table[id];
  const Item c = map.get_item_code(x, y);
  const int modifier = get_modifier(c);
  const bool trapped = (modifier & chest::TRAPPED) != 0;
  const int skill = chest::trap_skill();
  if ((modifier & chest::TRAP_KNOWN) != 0) {
    if (trapped) {
      net.sckSend(id, "M This chest is already marked as trapped!");
      disarm(id, x, y, level);
    } else {
      net.sckSend(id, "M This chest is already marked as untrapped.");
      reopen(id, x, y, level);
    }
    return;
  }
  if ((modifier & chest::MAY_BE_TRAPPED) == 0) {
    net.sckSend(id, "M It seems unlikely that this chest would be trapped.");
    reopen(id, x, y, level);
    return;
  }
  const bool detected = p.perks[PERK_DETECT_CHEST_TRAPS] ||
                        (sc.class_can_use_skill(p.cls, skill) && chest::difficulty(c) <= p.get_skill(skill) + 25);
  if (!detected) {
    net.sckSend(id, "M It is unclear as to whether this chest is trapped or not ...");
    return;
  }
  net.sckSend(id, "M %s", trapped ? "You found a trap!" : "You did not find a trap.");
  map.set_item_code(x, y, make_trap_found(c));
  bump_skill(id, skill, -1.0f, -1.0f, 0);
  if (!still_there(id, level)) return;
  if (trapped)
    disarm(id, x, y, level);
  else
    reopen(id, x, y, level);
}

void open(int id, SMap& map, int x, int y, int level) {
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
    if (!after || !still_there(id, level)) return;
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

}  // namespace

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

void open_chest(const std::string& line, int id) {
  int x = 0, y = 0, mode = 0;
  LineScan scan(line);
  if (!scan.lit('S') || !scan.number(x) || !scan.number(y) || !scan.number(mode)) return;
  const Player* p = in_game_player(id);
  if (!p) return;
  const int level = p->map_level;
  SMap* map = get_loaded_map(level);
  if (!map) return;
  if (map->is_continent()) map->wrap_x(x);
  // Only his own square and its neighbours; anything else is ignored.
  if (!map->on_map(x, y) || !within_range(p->x, p->y, level, x, y, level, 1)) return;
  if (mode != 0)
    open(id, *map, x, y, level);
  else if (is_chest(map->get_item_code(x, y)))
    inspect(id, *map, x, y, level);
  else
    search_square(id, *map, x, y, level);
}
