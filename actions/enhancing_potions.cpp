// Dipping arms into an enhancing potion: a cursed potion curses, an uncursed one mostly
// wets and sometimes enhances; either way an empty bottle is left.
#include "actions/enhancing_potions.h"

#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/players_online.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// A dip by a player who is no dungeon master enhances only when int_rand(10) is below this.
constexpr int ENHANCING_DRAWS = 3;
// Kinds whose strength counts five times.
constexpr int STAT_STRENGTH_FACTOR = 5;

// 3 one time in 50, 2 nine times, else 1.
int draw_strength() {
  const int draw = int_rand(50);
  return draw == 0 ? 3 : draw < 10 ? 2 : 1;
}

// Armour and most jewellery may gain any of five kinds; the stat kinds and vigour count
// five times the strength.
int draw_kind(int& strength) {
  switch (int_rand(5)) {
    case 0: return MP_ARMOUR_BONUS;
    case 1: return MP_MAGIC_RESISTANCE;
    case 2: return MP_NIGHTVISION;
    case 3: strength *= STAT_STRENGTH_FACTOR; return MP_VIGOUR;
    default: strength *= STAT_STRENGTH_FACTOR; return MP_INT_BONUS + int_rand(3);
  }
}

const char* strength_word(int strength) {
  const int step = strength > 3 ? strength / STAT_STRENGTH_FACTOR : strength;
  return step >= 3 ? "greatly" : step == 2 ? "rather" : "somewhat";
}

void enhance(Player& p, const Item& item, const Item& potion) {
  int strength = draw_strength();
  int kind = MP_WEAPON_BONUS;
  if (wl.is_armour(item))
    kind = draw_kind(strength);
  else if (wl.is_jewelry(item) && int_rand(3) != 0)
    kind = draw_kind(strength);
  const int material = get_material(potion) != 0 ? get_material(potion) : get_material(item);
  Item enhanced = make_code(get_base_code(item), material, kind, strength);
  enhanced.copyFlags(item);
  enhanced.setSuperMat(item.getSuperMat());
  change_player_item_code(p.id, item, enhanced, StackChange::one_unit, ClientUpdate::sent);
  net.sckSend(p.id, "M Your %s appears %s enhanced!", wl.get_name(item).c_str(), strength_word(strength));
}

}  // namespace

bool enhancing_potion_at(int x, int y, int level) {
  const SMap* map = get_loaded_map(level);
  return map && map->get_item_ptr(x, y) && get_base_code(map->get_item_code(x, y)) == BASE_FOUNTAIN;
}

void dip_into_potion(int slot, const Item& item, int x, int y) {
  Player* p = in_game_player(slot);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map || !enhancing_potion_at(x, y, p->map_level)) return;
  const Item potion = map->get_item_code(x, y);
  if (is_cursed(potion)) {
    if (is_cursed(item)) {
      net.sckSend(slot, "M No effect!");
    } else {
      net.sckSend(slot, "M Strange effect!");
      Item cursed = item;
      set_as_cursed(cursed);
      change_player_item_code(slot, item, cursed, StackChange::one_unit, ClientUpdate::sent);
    }
  } else if (wl.is_enchanted(item) || (!p->is_dm() && int_rand(10) >= ENHANCING_DRAWS) || map->no_pvp_allowed()) {
    net.sckSend(slot, "M Your %s gets wet.", wl.get_full_name(item).c_str());
  } else {
    enhance(*p, item, potion);
  }
  map->set_item_code(x, y, make_code(BASE_DRY_FOUNTAIN, get_material(potion), 0, 0));
  update_everyones_fov(p, -1, -1, -1);
}
