// The built-in behaviours of item use, in the order they are tried (the first row whose
// condition holds handles the use), and the rows of food, arms and offerings.
#include <iterator>

#include "actions/eating.h"
#include "actions/enhancing_potions.h"
#include "actions/feeding_taming.h"
#include "actions/item_use_behaviours.h"
#include "actions/readying_arms.h"
#include "common/data/crops.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/net/socket.h"
#include "services/crafting_services.h"
#include "world/creatures/lookups.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

// One rule of the table: a condition and the behaviour it leads to. Both are plain function
// pointers, so a row can hold no data of its own.
struct Row {
  bool (*applies)(const ItemUse&);
  int (*behave)(const ItemUse&);
};

// The fold over || is true when u.base equals one of the listed codes: base_is<1409, 1410> accepts
// 1409 and 1410 and nothing else.
template <int... Bases>
bool base_is(const ItemUse& u) {
  return ((u.base == Bases) || ...);
}

// The recipes name the tools.
bool crafting_tool(const ItemUse& u) { return crafting_services.is_tool(u.item); }
bool food(const ItemUse& u) { return wl.is_food(u.item); }
// Base 346 on a square without a plant fails here and falls through to the later rows.
bool harvest(const ItemUse& u) { return u.base == 346 && crops.has_plant_at(u.x, u.y, u.level); }
bool book(const ItemUse& u) { return wl.get_type(u.item) == ITEM_BOOK; }
// With a target the weapon passes this row by and ends at use_key on a locked square, or else at
// use_on_other_square, which may dip it into a potion.
bool weapon_on_self(const ItemUse& u) { return !u.on_target && wl.is_weapon(u.item); }
bool shield_on_self(const ItemUse& u) { return !u.on_target && wl.is_shield(u.item); }
// The item itself is not looked at, so whatever no earlier row claimed is tried as a key. A level
// that is not loaded counts as having no feature.
bool locked_square(const ItemUse& u) {
  const SMap* map = get_loaded_map(u.level);
  const int feature = map ? map->get_feat_typ(u.x, u.y) : FEATURE_NONE;
  return feature == TRIG_LOCK || feature == TRIG_LOCK_NOPICK;
}
bool own_square(const ItemUse& u) { return !u.on_target; }
bool any(const ItemUse&) { return true; }

// Order is part of the rule: a new row must stand above any wider condition that would also accept
// its item. An item the recipes list as a tool, for instance, does not reach a later row for its
// base code.
const Row kRows[] = {
    {base_is<1345>, use_enchanting_wand},
    {base_is<1302>, use_disenchanting_wand},
    {base_is<1339>, use_deconstruction_wand},
    {crafting_tool, use_crafting_tool},
    {food, use_food},
    {base_is<367>, use_tile_remover},
    {base_is<372>, use_treasure_map},
    {base_is<373>, use_shovel},
    {base_is<375>, use_bandage},
    {base_is<313>, use_grappling_hook},
    {base_is<288>, use_resurrection_scroll},
    {base_is<BASE_SPELL_SCROLL, BASE_SPELLBOOK>, use_spell_scroll},
    {base_is<BASE_PET_SPELL_BOOK>, use_pet_spell_book},
    {base_is<293>, use_town_portal_scroll},
    {base_is<314>, use_release_scroll},
    {base_is<365>, use_pet_raising_item},
    {base_is<366>, use_tile_item},
    {base_is<315>, use_uncurse_scroll},
    {base_is<316>, use_identify_scroll},
    {base_is<336>, use_merchant_deed},
    {base_is<1288>, use_container_deed},
    {base_is<1329>, use_banker_deed},
    {base_is<1300>, use_remove_curse_scroll},
    {base_is<1299>, use_identify_all_scroll},
    {base_is<1112>, use_avatar_scroll},
    {base_is<1461>, use_dye},
    {base_is<1409, 1410>, use_seed},
    {base_is<1370>, use_watering},
    // Where nothing grows the harvesting tool is an item like any other.
    {harvest, use_harvesting_tool},
    {base_is<1467>, use_beer_keg},
    {base_is<1062>, use_mug},
    {base_is<BASE_SKILL_TRANSFER_SCROLL>, use_skill_transfer_scroll},
    {base_is<2059>, use_dungeon_rune},
    {book, use_book},
    {base_is<284>, use_lockpick},
    {base_is<321>, use_trap_kit},
    {weapon_on_self, use_weapon},
    {shield_on_self, use_shield},
    {locked_square, use_key},
    {own_square, use_on_own_square},
    {any, use_on_other_square},
};
// Stops the build when a row is added or lost without this count being changed too.
static_assert(std::size(kRows) == 41);

}  // namespace

int use_built_in(const ItemUse& use) {
  for (const Row& row : kRows)
    if (row.applies(use)) return row.behave(use);
  // With any as the last row, the loop has returned before this point.
  return USE_NO_TURN;
}

int cannot_use_here(int id, int result) {
  net.sckSend(id, "M You can't use that here.");
  return result;
}

int use_on_own_square(const ItemUse& use) { return cannot_use_here(use.id, USE_TAKES_TURN); }

// Eating reports by itself whether a turn passes; feeding or taming takes one whatever comes of
// it.
int use_food(const ItemUse& use) {
  if (!use.on_target) return eat_food(use.id, use.item);
  feed_or_tame(use.id, get_sent_ptr(use.target_id), use.item);
  return USE_TAKES_TURN;
}

int use_weapon(const ItemUse& use) {
  ready_weapon(use.id, use.item);
  return USE_NO_TURN;
}

int use_shield(const ItemUse& use) {
  ready_shield(use.id, use.item);
  return USE_NO_TURN;
}

int use_on_other_square(const ItemUse& use) {
  // Both halves are needed: the right kind of item and a potion on the square. Otherwise the item
  // is offered to the target.
  if ((wl.is_weapon(use.item) || wl.is_wearable(use.item)) && enhancing_potion_at(use.x, use.y, use.level))
    dip_into_potion(use.id, use.item, use.x, use.y);
  else
    feed_or_tame(use.id, get_sent_ptr(use.target_id), use.item);
  return USE_TAKES_TURN;
}
