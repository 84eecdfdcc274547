// The workshop wands, used on a pile next to the player: enchanting (the whole pile is one
// set of ingredients), disenchanting and deconstruction (the top item of the pile).
#include <string>
#include <vector>

#include "actions/houses_workshops.h"
#include "actions/item_use_behaviours.h"
#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/crafting_services.h"
#include "services/house_squares.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// The creatures a failed enchantment may call up.
constexpr int STRANGE_FAMILY = 10;
// What find_recipe_by_ingredients answers when a recipe matched but the attempt failed.
constexpr uint32_t FAILED_ATTEMPT = 1;
// The magic kinds whose strength a disenchantment lowers one step; the others are
// stripped at once.
bool graded_kind(int kind) { return (kind >= MP_WEAPON_BONUS && kind <= MP_ARMOUR_BONUS) || kind == MP_MAGIC_RESISTANCE; }

void view_changed(int slot) {
  if (Player* p = in_game_player(slot)) update_everyones_fov(p, -1, -1, -1);
}

// The player and the square he works on: null, with the reason sent, when he may not work
// there (the square is someone else's house, or it lies off his level).
SMap* workshop_square(int slot, int x, int y, Player*& p) {
  p = in_game_player(slot);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map) return nullptr;
  if (someone_elses_house(slot, x, y)) {
    net.sckSend(slot, "M Not here!");
    return nullptr;
  }
  if (!map->on_map(x, y)) {
    net.sckSend(slot, "M %s", "Nothing there!");
    return nullptr;
  }
  return map;
}

// One pile item the player may not enchant: another's, soulbound, unowned for a player who
// lives off the land, or a chest, the level's furniture or one of its markers, which the
// wand must never take (and so never lose).
bool not_for_enchanting(const MapItem& r, const Player& p) {
  return (!r.owner.empty() && r.owner != p.name) || is_no_drop(r.code) || (p.perks[PERK_LOTL] && r.owner.empty()) ||
         get_base_code(r.code) == BASE_CHEST || r.furniture || wl.get_type(r.code) == ITEM_PSEUDO;
}

EnchantingIngredients take_pile(SMap& map, int x, int y) {
  EnchantingIngredients taken;
  int qty = 0;
  Item item;
  while (map.removeitm(x, y, &qty, &item, nullptr) == 0) {
    taken.items.push_back(item);
    taken.quantities.push_back(qty);
  }
  return taken;
}

// Each ingredient back on the square, the last taken first, owned by the enchanter now.
void give_back(int level, int x, int y, const EnchantingIngredients& taken, const std::string& owner) {
  SMap* map = get_loaded_map(level);
  if (!map) return;
  for (size_t i = taken.items.size(); i-- > 0;)
    map->add_item(x, y, taken.quantities[i], taken.items[i], true, game_time, owner);
}

void put_product(int level, int x, int y, const Item& product, const std::string& owner) {
  if (SMap* map = get_loaded_map(level)) map->add_item(x, y, 1, product, true, game_time, owner);
}

}  // namespace

void enchant(int slot, int x, int y, const Item& wand) {
  Player* p = nullptr;
  SMap* map = workshop_square(slot, x, y, p);
  if (!map) return;
  for (const MapItem* r = map->get_item_ptr(x, y); r; r = r->next) {
    if (not_for_enchanting(*r, *p)) {
      net.sckSend(slot, "M There are items here that are either not yours or are soulbound!");
      return;
    }
  }
  const EnchantingIngredients taken = take_pile(*map, x, y);
  if (taken.items.empty()) {
    net.sckSend(slot, "M %s", "Nothing there!");
    return;
  }
  const int level = p->map_level;
  const std::string owner = p->name;
  const Item product = crafting_services.find_by_ingredients(slot, common_config.get_int("skill_SK_ENCHANTING"),
                                                                 wand, taken.items, taken.quantities);
  if (product.isValid() && product != Item(FAILED_ATTEMPT)) {
    put_product(level, x, y, product, owner);
    net.sckSend(slot, "M %s successful!", "Enchanting");
    use_up_unless_dm(slot, wand);
    view_changed(slot);
  } else if (product == Item(FAILED_ATTEMPT)) {
    enchanting_misfire(slot, x, y, taken);
  } else {
    net.sckSend(slot, "M %s failed!", "Enchanting");
    give_back(level, x, y, taken, owner);
  }
}

void enchanting_misfire(int slot, int x, int y, const EnchantingIngredients& taken) {
  const Player* p = in_game_player(slot);
  if (!p) return;
  const int level = p->map_level;
  const std::string owner = p->name;
  if (int_rand(50) == 1) {
    spawn_monster(monsters.get_rand_code_from_family(STRANGE_FAMILY), x, y, level, true);
    net.sckSend(slot, "M Strange effect!");
    view_changed(slot);
    return;
  }
  if (int_rand(5) == 1) {
    const Item conjured = script_get_random_item();
    if (wl.is_legit(conjured) && int_rand(3) != 0) {
      put_product(level, x, y, conjured, owner);
      net.sckSend(slot, "M Strange effect!");
    } else {
      net.sckSend(slot, "M Vapourised!");
    }
    view_changed(slot);
    return;
  }
  net.sckSend(slot, "M %s failed!?", "Enchanting");
  give_back(level, x, y, taken, owner);
}

namespace {

// The top item of the pile the wand works on; false, with the reason sent, when there is
// none or it is not the player's to change.
bool top_item_for(int slot, const SMap& map, const Player& p, int x, int y, const char* verb, bool furniture_refused) {
  if (!map.get_item_ptr(x, y)) {
    net.sckSend(slot, "M %s", "Nothing there!");
    return false;
  }
  const std::string owner = map.get_item_owner(x, y);
  if ((!owner.empty() && owner != p.name) || (p.perks[PERK_LOTL] && owner.empty()) ||
      (furniture_refused && map.is_furniture(x, y))) {
    net.sckSend(slot, "M That is not yours to %s!", verb);
    return false;
  }
  return true;
}

// A wand breaks one use in wand_breakage_rate, a dungeon master's too; blackrock wands and
// the wands of players who live off the land never do.
void wand_break_test(int slot, const Item& wand) {
  const Player* p = in_game_player(slot);
  if (!p || p->perks[PERK_LOTL] || get_material(wand) == MAT_BLACKROCK) return;
  if (int_rand(server_config.get_int("wand_breakage_rate")) != 1) return;
  net.sckSend(slot, "M Your wand broke!");
  remove_item(slot, wand, 1, true);
}

bool refused_by_disenchanting(const Item& wand, const Item& item) {
  const char type = wl.get_type(item);
  return is_cursed(wand) || is_unidentified(item) || !(wl.is_wearable(item) || type == ITEM_WEAPON || type == ITEM_SIGIL) ||
         wl.is_artifact(item) || wl.is_named(item);
}

Item disenchanted(const Item& item) {
  const int kind = get_to_mod(item), modifier = get_modifier(item);
  Item weaker = modifier - 1 > 0 && graded_kind(kind)
                    ? make_code(get_base_code(item), get_material(item), kind, modifier - 1)
                    : make_code(get_base_code(item), get_material(item), 0, 0);
  weaker.copyFlags(item);
  return weaker;
}

// One unit of an ingredient of quantity 1 comes back: one time in three, and for a player
// who lives off the land a second roll besides.
bool single_ingredient_kept(bool lives_off_the_land) {
  if (lives_off_the_land) return int_rand(3) <= 1 || int_rand(3) == 1;
  return int_rand(3) == 1;
}

}  // namespace

void disenchant(int slot, int x, int y, const Item& wand) {
  Player* p = nullptr;
  SMap* map = workshop_square(slot, x, y, p);
  if (!map || !top_item_for(slot, *map, *p, x, y, "disenchant", false)) return;
  const Item item = map->get_item_code(x, y);
  if (refused_by_disenchanting(wand, item)) {
    net.sckSend(slot, "M Failed!");
    return;
  }
  const std::string owner = map->get_item_owner(x, y);
  map->remove_item(x, y);
  const Item weaker = disenchanted(item);
  map->add_item(x, y, 1, weaker, true, game_time, owner);
  send_message(slot, weaker != item ? "Disenchanting successful!" : "No effect!");
  wand_break_test(slot, wand);
  view_changed(slot);
}

void deconstruct(int slot, int x, int y, const Item& wand) {
  Player* p = nullptr;
  SMap* map = workshop_square(slot, x, y, p);
  if (!map || !top_item_for(slot, *map, *p, x, y, "deconstruct", true)) return;
  const Item item = map->get_item_code(x, y);
  if (is_cursed(wand) || is_no_drop(item) || is_unidentified(item)) {
    net.sckSend(slot, "M Failed!");
    return;
  }
  const int material = get_material(item);
  if (wl.is_artifact(item) && !wl.is_lesser_artifact(item)) {
    net.set_group_send();
    give_item(slot, make_code(BASE_ARTIFACT_SHARD, material, 0, 0), 1, false);
    map->remove_item(x, y);
    send_message(slot, "Deconstruction successful!");
    wand_break_test(slot, wand);
    view_changed(slot);
    net.group_send_flush();
    return;
  }
  CraftRecipe recipe;
  if (!crafting_services.find_recipe(item, -1, recipe) || recipe.ingredients.empty() ||
      map->get_item_qty(x, y) < recipe.product_quantity) {
    net.sckSend(slot, "M Unsuccessful!");
    return;
  }
  const int kind = get_to_mod(item), modifier = get_modifier(item);
  if (recipe.any_material && !crafting_services.item_suits_recipe(slot, item, material, kind, modifier)) {
    net.sckSend(slot, "M Failed! Target item is too powerful.");
    return;
  }
  // The recipe's answer may have come from a script.
  p = in_game_player(slot);
  map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map || map->get_item_code(x, y) != item) return;
  for (int i = 0; i < recipe.product_quantity; ++i) map->remove_item(x, y);
  const bool lives_off_the_land = p->perks[PERK_LOTL];
  net.set_group_send();
  int given = 0;
  for (size_t i = 0; i < recipe.ingredients.size(); ++i) {
    const RecipeIngredient& part = recipe.ingredients[i];
    Item back = part.item;
    // The first ingredient of a recipe of any material carries the item's material and
    // magic back.
    if (i == 0 && recipe.any_material && (material != 0 || kind != 0 || modifier != 0))
      back = make_code(get_base_code(part.item), material, kind, modifier);
    int quantity = 0;
    if (part.quantity > 1)
      quantity = part.quantity - 1;
    else if (part.quantity == 1 && single_ingredient_kept(lives_off_the_land))
      quantity = 1;
    if (quantity < 1) continue;
    give_item(slot, back, quantity, false);
    ++given;
  }
  send_message(slot, given == 0 ? "Deconstruction successful ... however no ingredients were created!"
                                : "Deconstruction successful!");
  wand_break_test(slot, wand);
  view_changed(slot);
  net.group_send_flush();
}

int use_enchanting_wand(const ItemUse& use) {
  enchant(use.id, use.x, use.y, use.item);
  return USE_TAKES_TURN;
}

int use_disenchanting_wand(const ItemUse& use) {
  disenchant(use.id, use.x, use.y, use.item);
  return USE_TAKES_TURN;
}

int use_deconstruction_wand(const ItemUse& use) {
  deconstruct(use.id, use.x, use.y, use.item);
  return USE_TAKES_TURN;
}
