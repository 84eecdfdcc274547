// Arbitrary crafting.txt text through the recipe reader, then every lookup with the items
// the recipes name. Nothing may crash or trip a sanitizer, no line (nor piece of a long
// line) makes more than one recipe, and no quantity or level leaves its bounds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "social/crafting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Crafting table;
  table.load_text(text);
  size_t pieces = 1 + size / 999;
  for (char c : text) pieces += c == '\n';
  if (table.recipes().size() > pieces || table.tools().size() != table.recipes().size()) std::abort();
  for (const Recipe& r : table.recipes()) {
    if (r.quantity < 0 || r.quantity > 1000000 || r.level < -100000 || r.level > 100000) std::abort();
    for (const Ingredient& i : r.ingredients)
      if (i.quantity < 0 || i.quantity > 1000000) std::abort();
    table.find_recipe(r.product, r.skill);
    table.find_recipe(r.product, -1);
    table.get_skill_for_recipe(r.tool, r.product);
    table.get_tool_skill(r.tool);
    table.is_valid_target(r.target, r.tool);
    table.get_required_tile(r.tool);
    table.is_tool(r.product);
    making_roll_succeeds(r, 0, 50.0f, 99);
  }
  return 0;
}
