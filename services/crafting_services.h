#pragma once
// What the player actions ask of crafting (social/crafting_features.cpp installs it): the
// tools, their menus and the recipes the workshop wands take apart and put together.
// Without crafting no item is a tool and no recipe matches.
#include <vector>

#include "common/items/item.h"

struct RecipeIngredient {
  Item item;
  int quantity = 0;
};
struct CraftRecipe {
  Item product;
  int product_quantity = 1;
  std::vector<RecipeIngredient> ingredients;
  bool any_material = false;
};

struct CraftingServices {
  // The item is the tool of some recipe (using it opens its menu).
  bool (*is_tool)(const Item& item) = [](const Item&) { return false; };
  // Whether the tool (its plain base item) may be used on what lies on top of a square
  // (code 0: nothing); the map tile it must be used on (0: any).
  bool (*is_valid_target)(const Item& pile_item, const Item& tool_base) = [](const Item&, const Item&) {
    return false;
  };
  int (*required_tile)(const Item& tool_base) = [](const Item&) { return 0; };
  // The menu of what the tool makes sent to the player; true when there is nothing he can
  // make.
  bool (*send_menu)(int slot, const Item& tool) = [](int, const Item&) { return true; };
  // The product of the recipe that the whole set of ingredients (items and quantities in
  // the order taken) matches at the skill: the empty Item when none matches, the plain
  // code 1 when one matched but the attempt failed.
  Item (*find_by_ingredients)(int slot, int skill, const Item& tool, const std::vector<Item>& items,
                              const std::vector<int>& quantities) =
      [](int, int, const Item&, const std::vector<Item>&, const std::vector<int>&) { return Item(); };
  // The recipe that makes the item at the skill (-1: any skill); false when none.
  bool (*find_recipe)(const Item& product, int skill, CraftRecipe& out) = [](const Item&, int, CraftRecipe&) {
    return false;
  };
  // Whether the player could have made the item of that material and magic by its recipe.
  bool (*item_suits_recipe)(int slot, const Item& item, int material, int kind, int modifier) =
      [](int, const Item&, int, int, int) { return false; };
};

inline constinit CraftingServices crafting_services;
