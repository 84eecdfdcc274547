// Making an item ("cm"): the request is checked against the recipe, the maker's state, his
// tool and ingredients; then the roll, the ingredients used up (on a failure too), the
// skill raised, the tool worn and the product handed over.
#include <string>

#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "social/crafting.h"
#include "world/creatures/health.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

namespace {

bool in_unfit_state(const Player& p) {
  return p.health[HN_POLYMORPHED] > 0 || p.health[HN_WEREWOLF_FORM] > 0 || p.health[HN_HELD] > 0 ||
         p.health[HN_ASLEEP] > 0;
}

// The recipe's ingredient as this making uses it.
Item used_ingredient(const Recipe& r, size_t i, const Item& product) {
  if (i > 0) return r.ingredients[i].item;
  return first_ingredient(r, get_material(product), get_to_mod(product), get_modifier(product));
}

Item no_drop_form(Item item) {
  set_no_drop(item);
  return item;
}

bool holds_ingredients(int player, const Recipe& r, const Item& product) {
  for (size_t i = 0; i < r.ingredients.size(); ++i) {
    const Item item = used_ingredient(r, i, product);
    if (get_base_code(item) == BASE_BLUEPRINT) {
      if (get_player_item_qty(player, item) < 1 && get_player_item_qty(player, no_drop_form(item)) < 1) return false;
    } else if (get_player_item_qty(player, item) < r.ingredients[i].quantity) {
      return false;
    }
  }
  return true;
}

// By the house rule the request must name a product the tool's list could offer: the
// recipe's own tool, held outside the bank, and the recipe's token and material rules.
const char* refusal_of_unlisted(int player, const Recipe& r, const Item& product, const Item& tool) {
  const ItemList& inventory = player_inventories[player];
  bool tool_held = false;
  for (const item_list_node* n = inventory.head; n; n = n->next)
    if (n->item == tool && !is_in_bank(n->item)) tool_held = true;
  if (!tool_held || Item(get_base_code(tool)) != r.tool)
    return "CxYou do not have the required tool to make that!";
  if (r.token != 0 && get_player_item_qty(player, make_token(r.token)) <= 0) return "CxItem not made - invalid recipe!";
  if (!crafting.item_suits_recipe(player, r.product, get_material(product), get_to_mod(product),
                                  get_modifier(product)))
    return "CxItem not made - invalid recipe!";
  return nullptr;
}

// What the making hands over: the recipe's product, in the material and magic the request
// chose for an any-material recipe (the ones the list offers, checked before). Nothing else
// of the requested item counts: its curse, blessing, unidentified or no-drop bits, its
// extension's dye and super material and its name are the client's and not the recipe's.
Item recipe_product(const Recipe& r, const Item& requested) {
  if (!r.any_material) return r.product;
  return make_code(get_base_code(r.product), get_material(requested), get_to_mod(requested), get_modifier(requested));
}

void use_up_ingredients(int player, const Recipe& r, const Item& product) {
  for (size_t i = 0; i < r.ingredients.size(); ++i) {
    const Item item = used_ingredient(r, i, product);
    if (remove_item(player, item, r.ingredients[i].quantity, true) == 0 && get_base_code(item) == BASE_BLUEPRINT)
      remove_item(player, no_drop_form(item), r.ingredients[i].quantity, true);
  }
}

}  // namespace

void make_recipe(int player, const Item& requested, int skill, const Item& tool) {
  const Recipe* r = crafting.find_recipe(requested, skill);
  if (!r) {
    net.sckSend(player, "CxItem not made - invalid recipe!");
    return;
  }
  const Item product = recipe_product(*r, requested);
  Player* p = in_game_player(player);
  if (!p) return;
  if (in_unfit_state(*p)) {
    net.sckSend(player, "CxYou cannot make anything in the state that you are in!");
    return;
  }
  if (get_player_item_qty(player, tool) < 1) {
    net.sckSend(player, "CxYou do not have the required tool to make that!");
    return;
  }
  if (const char* refusal = refusal_of_unlisted(player, *r, product, tool)) {
    net.sckSend(player, "%s", refusal);
    return;
  }
  if (!holds_ingredients(player, *r, product)) {
    net.sckSend(player, "CxYou do not have all the ingredients to make that!");
    return;
  }
  // Copies: the recipe table may be reloaded by a script reached below.
  const Recipe recipe = *r;
  const float skill_level = p->get_skill(skill);
  const int material = get_material(product);
  net.set_group_send();
  const bool made = making_roll_succeeds(recipe, material, skill_level, int_rand(100));
  const std::string name = wl.get_full_name(product);
  if (made)
    net.sckSend(player, "M %s (x%d) created.", capitalise_first_letter(name).c_str(), recipe.quantity);
  else
    net.sckSend(player, "M You failed to make the %s.", name.c_str());
  use_up_ingredients(player, recipe, product);
  const int extra = recipe.any_material
                        ? crafting.get_material_difficulty(player, material, get_to_mod(product), get_modifier(product))
                        : 0;
  if (static_cast<float>(recipe.level + 10 + extra) > skill_level) bump_skill(player, skill, -1, -1, 0);
  p = in_game_player(player);
  if (p && !p->perks[PERK_LOTL] && tool_broke(tool)) {
    net.sckSend(player, "M %s", "Your tool broke!");
    remove_item(player, tool, 1, false);
  }
  if (made && in_game_player(player)) give_item(player, product, recipe.quantity, true);
  net.group_send_flush();
}
