#pragma once
// Crafting: the recipe table of "crafting.txt" in the server's data folder says what each
// tool makes, from which ingredients, at which skill level, and how the product's material
// and magic add to the difficulty. Its lookups serve the crafting requests ("ci", "cm"),
// the tools and wands of item use, and the scripts (the global `makedata`).
#include <string>
#include <vector>

#include "common/items/item.h"

// The word ingredients of the file stand for kinds of item; only the enchanting match
// gives them their meaning.
constexpr int INGREDIENT_ANY_WEAPON = 1;    // "w": any weapon, or any gloves
constexpr int INGREDIENT_ANY_WEARABLE = 2;  // "W"
constexpr int INGREDIENT_ANY_JEWEL = 3;     // "j": any amulet or ring

// What the enchanting match answers for a recipe that matched but whose attempt failed.
constexpr int CRAFT_FAILED_ATTEMPT = 1;

struct Ingredient {
  Item item;
  int quantity = 1;
};

struct Recipe {
  int id = 0;
  bool needs_blueprint = false;
  int skill = -1;  // -1: none
  Item product;
  std::vector<Ingredient> ingredients;  // in file order, the blueprint last
  int quantity = 1;
  int level = 0;
  Item tool;    // plain code
  Item target;  // plain code; 0 any
  int required_tile = 0;
  bool any_material = false;
  int reserved = 0;
  int token = 0;
};

class Crafting {
 public:
  virtual ~Crafting() = default;

  // Replaces the table with the recipes of the file (an empty table when it is missing).
  // The old recipes go only once the new ones are in place.
  void load();
  // Reads the text of a recipe file into the table, as load does with the file's.
  void load_text(const std::string& text);
  void clear();

  // The recipe that makes the item (curse and blessing aside) at the skill (-1: any skill):
  // an exact product first (the last file line wins), else an any-material recipe of its
  // base code (the first file line wins); null when none.
  const Recipe* find_recipe(const Item& item, int skill) const;
  int get_skill_for_recipe(const Item& tool, const Item& product) const;
  int get_tool_skill(const Item& tool) const;
  bool is_valid_target(const Item& target, const Item& tool) const;
  int get_required_tile(const Item& tool) const;
  bool is_tool(const Item& item) const;
  int get_material_difficulty(int player, int material, int magic_kind, int modifier) const;
  bool item_suits_recipe(int player, const Item& product, int material, int magic_kind, int modifier) const;

  // The recipe list a tool offers: 0 when a recipe line went out, 1 when a refusal did.
  int craft(int skill, int player, const Item& tool, int material, int magic_kind, int modifier,
            const Item& selected) const;
  // The menu of a tool used: true when the player has no base ingredient to offer.
  bool send_recipe_menu(const Item& tool, int player) const;
  // The enchanting match: the empty item when no recipe matches, the plain code 1 when one
  // matched but the attempt failed, otherwise the made item.
  Item find_recipe_by_ingredients(int player, int skill, const Item& tool, const std::vector<Item>& items,
                                  const std::vector<int>& quantities) const;

  // In walk order: the last file line first.
  const std::vector<Recipe>& recipes() const { return recipes_; }
  const std::vector<Item>& tools() const { return tools_; }
  // "crafting.txt" of the server's data folder.
  static std::string file_path();

 private:
  std::vector<Recipe> recipes_;
  std::vector<Item> tools_;  // every recipe's tool in reading order
};

extern Crafting crafting;

// The difficulty of a recipe for a chosen material and magic, whether a player's skill is
// enough to try it, and the making roll (`draw` 0-99 is used only when the skill is short).
int recipe_difficulty(const Crafting& table, const Recipe& recipe, int player, int material, int kind, int modifier);
bool skilled_enough(float skill, int difficulty);
bool making_roll_succeeds(const Recipe& recipe, int product_material, float skill, int draw);
// The recipe's first ingredient as a making in that material and magic uses it: an
// any-material recipe's takes them.
Item first_ingredient(const Recipe& recipe, int material, int kind, int modifier);
// Whether the materials table marks the material usable for weapons, for wearables.
bool material_for_weapons(int material);
bool material_for_wearables(int material);

// A recipe request "cm <product> <skill> <tool>" of the player (its fields read by the
// server's handler): the product made by its recipe at the skill, with the tool. What is
// made is the recipe's product (in the chosen material and magic of an any-material
// recipe), whatever else the requested item carries.
void make_recipe(int player, const Item& requested, int skill, const Item& tool);

// Puts crafting in its seam (services/crafting_services.h).
void install_crafting();
