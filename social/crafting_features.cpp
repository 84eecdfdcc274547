// Crafting as the item use and the workshop wands reach it.
#include "services/crafting_services.h"
#include "social/crafting.h"

namespace {

// Copies the recipe out rather than handing over the table's pointer, so what the caller holds
// stays good after the table is reloaded. When there is no recipe, `out` is left untouched.
bool find_recipe(const Item& product, int skill, CraftRecipe& out) {
  const Recipe* r = crafting.find_recipe(product, skill);
  if (!r) return false;
  out.product = r->product;
  out.product_quantity = r->quantity;
  out.any_material = r->any_material;
  // The caller may pass a filled recipe again; without this its old ingredients would stay in
  // front.
  out.ingredients.clear();
  for (const Ingredient& i : r->ingredients) out.ingredients.push_back({i.item, i.quantity});
  return true;
}

}  // namespace

// The functions reach the global table at the moment they are called, so a later reload needs no
// second install.
void install_crafting() {
  crafting_services.is_tool = [](const Item& item) { return crafting.is_tool(item); };
  crafting_services.is_valid_target = [](const Item& target, const Item& tool) {
    return crafting.is_valid_target(target, tool);
  };
  crafting_services.required_tile = [](const Item& tool) { return crafting.get_required_tile(tool); };
  // The seam names the player first and the menu method the tool first, so the arguments change
  // places here.
  crafting_services.send_menu = [](int slot, const Item& tool) { return crafting.send_recipe_menu(tool, slot); };
  crafting_services.find_by_ingredients = [](int slot, int skill, const Item& tool, const std::vector<Item>& items,
                                             const std::vector<int>& quantities) {
    return crafting.find_recipe_by_ingredients(slot, skill, tool, items, quantities);
  };
  crafting_services.find_recipe = find_recipe;
  crafting_services.item_suits_recipe = [](int slot, const Item& item, int material, int kind, int modifier) {
    return crafting.item_suits_recipe(slot, item, material, kind, modifier);
  };
}
