// An item's material where its definition has a say: an artifact of material 0 takes its
// definition's, and the material decides how fast a tool wears. Apart from the other item
// queries because those sit below the item definitions, which are built on them.
#include <algorithm>
#include <cstdint>

#include "common/config.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/utils.h"

int get_material(const Item& item) {
  int material = static_cast<int>(((item.ext & 0xFu) << 4) | ((item.code >> 12) & 0xFu));
  if (material == 0) {
    int base = get_base_code(item);
    if (base >= ARTIFACT_FIRST && base <= ARTIFACT_LAST) {
      const item_def_struct* def = wl.defs[static_cast<size_t>(base)].get();
      if (def) return def->material;
    }
  }
  return material;
}

bool tool_broke(const Item& tool) {
  const int material = get_material(tool);
  if (material == MAT_BLACKROCK) return false;
  // A rate below 0 would break every tool at every use; it counts as no wear, like 0.
  const int rate = server_config.get_int("tool_breakage_rate");
  if (rate <= 0) return false;
  const int64_t odds = material == MAT_BONE ? int64_t{3} * rate : rate;
  return int_rand(static_cast<int>(std::min<int64_t>(odds, INT32_MAX))) == 0;
}
