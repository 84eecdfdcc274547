// What a tool offers: the recipe list ("c" lines) and the base-ingredient menu ("Ci").
#include <algorithm>
#include <string>
#include <vector>

#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "services/players_online.h"
#include "social/crafting.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

namespace {

// Joins the ingredients as "<item>x<quantity>" with colons between, such as "<item>x3:<item>x1".
// Only the first can take the chosen material and magic; the rest go out as the recipe has them.
std::string ingredient_text(const Recipe& r, int material, int kind, int modifier) {
  std::string text;
  for (size_t i = 0; i < r.ingredients.size(); ++i) {
    const Item item = i == 0 ? first_ingredient(r, material, kind, modifier) : r.ingredients[i].item;
    if (i > 0) text += ':';
    text += item.str() + "x" + std::to_string(r.ingredients[i].quantity);
  }
  return text;
}

// A no-drop blueprint is a different item to the inventory count, so both forms are looked for.
bool holds_blueprint_of(int player, const Item& product) {
  Item blueprint = wl.make_blueprint(product);
  if (get_player_item_qty(player, blueprint) > 0) return true;
  set_no_drop(blueprint);
  return get_player_item_qty(player, blueprint) > 0;
}

// The delay grows with difficulty and is capped at 2000 for a skill of 100, or one at least 10
// above the difficulty. Difficulty 20 gives 3200, or 2000 from skill 30 up. Below difficulty 10
// the cap changes nothing, as 9 gives 1990.
int delay_of(float skill, int difficulty) {
  const int delay = 1000 + 110 * difficulty;
  if (skill >= 100 || skill >= static_cast<float>(difficulty + 10)) return std::min(delay, 2000);
  return delay;
}

}  // namespace

// Walks the recipes once, sending a line for each that passes the tests, and sends a refusal only
// when none did. An empty slot returns 1 with no message at all.
int Crafting::craft(int skill, int player, const Item& tool, int material, int magic_kind, int modifier,
                    const Item& selected) const {
  const Player* p = in_game_player(player);
  if (!p) return 1;
  // A skill outside the table counts as level 0 instead of being looked up.
  const float level = skill >= 0 && skill < MAX_SKILLS ? p->get_skill(skill) : 0.0f;
  const Item tool_base(get_base_code(tool));
  bool ever_skilled = false;
  std::vector<const Item*> listed;
  for (const Recipe& r : recipes_) {
    const int difficulty = recipe_difficulty(*this, r, player, material, magic_kind, modifier);
    if (!item_suits_recipe(player, r.product, material, magic_kind, modifier)) continue;
    if (r.needs_blueprint && !holds_blueprint_of(player, r.product)) continue;
    if (r.token != 0 && get_player_item_qty(player, make_token(r.token)) <= 0) continue;
    if (r.tool != tool_base || r.skill != skill) continue;
    if (!skilled_enough(level, difficulty)) continue;
    // Set before the chosen ingredient is tested, so the refusal below can tell a player who lacks
    // the skill from one whose chosen ingredient fits no recipe.
    ever_skilled = true;
    if (r.ingredients.empty()) continue;
    // Item 0 as the selection means no choice was made and lets any first ingredient through.
    if (first_ingredient(r, material, magic_kind, modifier) != selected && selected != Item(0)) continue;
    // A product is offered once. Recipes are walked from the last file line back, so of two that
    // pass for the same product the later file line is shown.
    if (std::any_of(listed.begin(), listed.end(), [&](const Item* i) { return *i == r.product; })) continue;
    // The opening line waits for the first recipe to pass, so a refusal is never preceded by it.
    if (listed.empty()) net.sckSend(player, "c 0 0 0");
    listed.push_back(&r.product);
    const Item shown = r.any_material && (material != 0 || magic_kind != 0 || modifier != 0)
                           ? make_code(get_base_code(r.product), material, magic_kind, modifier)
                           : r.product;
    // The fields are product, quantity, difficulty less 10, a flag for a skill short of difficulty
    // plus 10, delay and ingredients. Difficulty 30 at skill 35 sends 20, 1 and 4300; at skill 40
    // it sends 20, 0 and 2000.
    net.sckSend(player, "c %s %d %d %d %d@%s", shown.str().c_str(), r.quantity, difficulty - 10,
                level < static_cast<float>(difficulty + 10) ? 1 : 0, delay_of(level, difficulty),
                ingredient_text(r, material, magic_kind, modifier).c_str());
  }
  if (!listed.empty()) return 0;
  if (!ever_skilled) {
    net.sckSend(player, "M You're not skilled enough to make anything with your %s yet.",
                wl.get_full_name(tool).c_str());
  } else if (selected != Item(0)) {
    const int held = get_player_item_qty(player, selected);
    net.sckSend(player, "M You can't make anything with %d %s%s and your %s right now.", held,
                wl.get_full_name(selected).c_str(), held == 1 ? "" : "s", wl.get_full_name(tool).c_str());
  } else {
    net.sckSend(player, "M You don't have enough ingredients to make anything at this time with your %s.",
                wl.get_full_name(tool).c_str());
  }
  return 1;
}

bool Crafting::send_recipe_menu(const Item& tool, int player) const {
  const Item tool_base(get_base_code(tool));
  const int skill = get_tool_skill(tool_base);
  const Player* p = in_game_player(player);
  if (!p) return false;
  const float level = skill >= 0 && skill < MAX_SKILLS ? p->get_skill(skill) : 0.0f;
  std::vector<const Recipe*> own;
  for (const Recipe& r : recipes_)
    if (r.tool == tool_base) own.push_back(&r);
  // Without an any-material recipe there is no base ingredient to choose, so the recipe list goes
  // out at once. A tool with no recipes also comes this way and gets the refusal from craft.
  if (std::none_of(own.begin(), own.end(), [](const Recipe* r) { return r->any_material; })) {
    // The lines of the list and the closing "Cm" are grouped; the flush must follow on both
    // outcomes, as a refusal is grouped too.
    net.set_group_send();
    if (craft(skill, player, tool, 0, 0, 0, Item()) == 0) net.sckSend(player, "Cm %d %s", skill, tool.str().c_str());
    net.group_send_flush();
    return false;
  }
  const ItemList& inventory = player_inventories[player];
  std::string menu;
  for (const item_list_node* n = inventory.head; n; n = n->next) {
    if (is_in_bank(n->item)) continue;
    const int material = get_material(n->item), kind = get_to_mod(n->item), modifier = get_modifier(n->item);
    for (const Recipe* r : own) {
      if (r->ingredients.empty()) continue;
      const Item& first = r->ingredients.front().item;
      const int base = get_base_code(first);
      // An any-material recipe counts its ingredient by base code, whatever the material, and
      // falls back to the exact item when that count is nothing. Other recipes count the exact
      // item only.
      const int held = r->any_material && inventory.get_qty_basecode(base) > 0 ? inventory.get_qty_basecode(base)
                                                                              : inventory.get_qty(first);
      if (held <= 0) continue;
      if (n->item != first && !(r->any_material && get_base_code(n->item) == base)) continue;
      // Difficulty is worked out in the material and magic of the carried item, so the same recipe
      // may admit one stack and turn down another.
      if (!skilled_enough(level, recipe_difficulty(*this, *r, player, material, kind, modifier))) continue;
      if (!item_suits_recipe(player, r->product, material, kind, modifier)) continue;
      if (!menu.empty()) menu += ':';
      menu += n->item.str();
      // One fitting recipe is enough; going on would put the same item in the menu again.
      break;
    }
  }
  if (menu.empty()) return true;
  net.sckSend(player, "Ci %d %s^%s", skill, tool.str().c_str(), menu.c_str());
  return false;
}
