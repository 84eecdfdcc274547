// Crafting as the item use, the wands, the request handlers and start-up reach it.
#include "services/world_features.h"
#include "social/crafting.h"

namespace {

bool find_recipe(const Item& product, int skill, CraftRecipe& out) {
  const Recipe* r = crafting.find_recipe(product, skill);
  if (!r) return false;
  out.product = r->product;
  out.product_quantity = r->quantity;
  out.any_material = r->any_material;
  out.ingredients.clear();
  for (const Ingredient& i : r->ingredients) out.ingredients.push_back({i.item, i.quantity});
  return true;
}

}  // namespace

void install_crafting() {
  world_features.load_crafting = [] { crafting.load(); };
  world_features.make_recipe = make_recipe;
  world_features.craft = [](int skill, int slot, const Item& tool, int material, int kind, int modifier,
                            const Item& selected) {
    return crafting.craft(skill, slot, tool, material, kind, modifier, selected);
  };
  world_features.crafting_is_valid_target = [](const Item& target, const Item& tool) {
    return crafting.is_valid_target(target, tool);
  };
  world_features.crafting_required_tile = [](const Item& tool) { return crafting.get_required_tile(tool); };
  world_features.send_recipe_menu = [](int slot, const Item& tool) { return crafting.send_recipe_menu(tool, slot); };
  world_features.find_recipe_by_ingredients = [](int slot, int skill, const Item& tool, const std::vector<Item>& items,
                                                 const std::vector<int>& quantities) {
    return crafting.find_recipe_by_ingredients(slot, skill, tool, items, quantities);
  };
  world_features.find_recipe = find_recipe;
  world_features.item_suits_recipe = [](int slot, const Item& item, int material, int kind, int modifier) {
    return crafting.item_suits_recipe(slot, item, material, kind, modifier);
  };
  world_features.is_crafting_tool = [](const Item& item) { return crafting.is_tool(item); };
}
