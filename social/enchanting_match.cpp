// The enchanting match: the items laid down together must answer one recipe's ingredients
// one to one, with equal quantities; a word ingredient takes an item of its kind, whose
// material and magic then carry into the product.
#include <vector>

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "services/players_online.h"
#include "social/crafting.h"
#include "world/creatures/player.h"

namespace {

// An artifact fits no word, whatever its type or material. Gloves pass as a weapon, but are held
// to the materials for wearables.
bool fits_word(const Item& word, const Item& item) {
  const int base = get_base_code(item);
  if (base >= ARTIFACT_FIRST && base <= ARTIFACT_LAST) return false;
  const int material = get_material(item);
  switch (word.intVal()) {
    case INGREDIENT_ANY_WEAPON:
      return (wl.get_type(item) == ITEM_WEAPON && material_for_weapons(material)) ||
             (wl.get_type(item) == ITEM_GLOVES && material_for_wearables(material));
    case INGREDIENT_ANY_JEWEL:
      return (wl.is_amulet(item) || wl.is_ring(item)) && material_for_wearables(material);
    case INGREDIENT_ANY_WEARABLE:
      return wl.is_wearable(item) && material_for_wearables(material);
    default:
      return false;
  }
}

bool is_word(const Item& item) {
  return item == Item(INGREDIENT_ANY_WEAPON) || item == Item(INGREDIENT_ANY_WEARABLE) ||
         item == Item(INGREDIENT_ANY_JEWEL);
}

// Takes one offered item for each ingredient; false when one finds none. The item a word
// took is left in `worded`.
bool take_all(const Recipe& r, const std::vector<Item>& items, const std::vector<int>& quantities,
              std::vector<bool>& taken, Item& worded) {
  // Ingredients choose in recipe order, each taking the first free item that fits, and no choice
  // is taken back later.
  for (const Ingredient& ingredient : r.ingredients) {
    bool found = false;
    for (size_t i = 0; i < items.size() && !found; ++i) {
      // Quantities must be equal, not merely sufficient: a stack of 5 does not answer an
      // ingredient of 3.
      if (taken[i] || quantities[i] != ingredient.quantity) continue;
      const bool exact = items[i] == ingredient.item;
      if (!exact && !(is_word(ingredient.item) && fits_word(ingredient.item, items[i]))) continue;
      taken[i] = true;
      found = true;
      // When several words take items, the last one's item is the one kept.
      if (!exact) worded = items[i];
    }
    if (!found) return false;
  }
  return true;
}

Item product_from(const Recipe& r, Item worded) {
  const int kind = get_to_mod(r.product), modifier = get_modifier(r.product);
  if (worded.isValid()) {
    // The product's bits are ORed in below, so fields it sets itself are emptied first: 3 left
    // under a 5 would read 7. A modifier or a kind clears bits 20 to 26; only a kind clears bits
    // 16 to 19.
    if (modifier != 0 || kind != 0) worded.code &= ~(0x7Fu << 20);
    if (kind != 0) worded.code &= ~(0xFu << 16);
    if (is_cursed(worded)) set_visible_curse(worded);
  } else {
    worded = Item();
  }
  worded.code |= r.product.code;
  worded.ext |= r.product.ext;
  return worded;
}

}  // namespace

Item Crafting::find_recipe_by_ingredients(int player, int skill, const Item& tool, const std::vector<Item>& items,
                                          const std::vector<int>& quantities) const {
  // The two lists run in parallel, so a difference in length is refused before anything is
  // indexed.
  if (tool == Item(0) || items.empty() || quantities.size() != items.size()) return Item();
  const Player* p = in_game_player(player);
  if (!p || skill < 0 || skill >= MAX_SKILLS) return Item();
  const float level = p->get_skill(skill);
  Item worded;
  for (const Recipe& r : recipes_) {
    // Recipes up to 10 levels above the player's skill are still tried: at skill 40, level 50 is
    // considered and 51 is not.
    if (r.tool != tool || r.skill != skill || static_cast<float>(r.level) > level + 10 || r.ingredients.empty())
      continue;
    std::vector<bool> taken(items.size(), false);
    if (!take_all(r, items, quantities, taken, worded)) continue;
    // An item left over refuses the recipe, so laying down something extra does not match.
    bool all_taken = true;
    for (bool t : taken) all_taken = all_taken && t;
    if (!all_taken) continue;
    // Only a recipe above the player's skill risks failure: level 45 at skill 40 fails when the
    // draw is below 5. A failure ends the search, with no later recipe tried.
    if (static_cast<float>(r.level) > level && static_cast<float>(r.level) - level > static_cast<float>(int_rand(10)))
      return Item(CRAFT_FAILED_ATTEMPT);
    if (r.product == Item(0)) continue;
    return product_from(r, worded);
  }
  return Item();
}
