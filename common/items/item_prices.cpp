/*
 * Works out what an item is worth and draws random items, using the worth or the rarity as a
 * filter. Prices come from one recursive function: spell carriers are priced by circle, identified
 * artifacts as the sum of items carrying their effects, and the rest from the definition's price,
 * raised by magic and material. A price of -1 marks an undefined item, and the selling price
 * passes it on. The random picks draw codes until one fits and return a stand-by item when the
 * draws run out, so callers must check for it.
 */
#include "common/items/item_prices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "common/data/spells.h"
#include "common/items/item_queries.h"
#include "common/utils.h"

namespace {

// Artifacts are priced through the items that carry their effects; the data files
// could make such a chain loop back on itself, so it is followed only this deep.
constexpr int MAX_ARTIFACT_DEPTH = 8;

// Materials not listed get 1.0, which leaves the price as it is.
float material_factor(int material) {
  switch (material) {
    case 1: case 2: case 7: case 8: case 10: return 1.2f;
    case 3: case 6: return 1.1f;
    case 9: case 13: return 1.5f;
    case 11: case 14: return 1.8f;
    case 12: case 17: case 18: case 20: return 1.4f;
    default: return 1.0f;
  }
}

// Truncates toward zero; worths beyond an int are held at its largest value.
int to_price(float total) {
  // Written as a negated test so that a NaN, which fails every comparison, lands here and becomes
  // 0. Converting a larger float to int would be undefined.
  if (!(total < static_cast<float>(INT_MAX))) return total > 0 ? INT_MAX : 0;
  if (total <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(total);
}

int price_of(const ItemData& data, const Item& item, int depth) {
  const int base = get_base_code(item);
  const int m = get_modifier(item);
  const int k = get_to_mod(item);

  if (carries_spell(base)) {
    int circle = spells.get_circle(m);
    // Circle 1 costs 100 + 25 = 125 and circle 4 costs 100 + 303 = 403. A circle of 0 or less
    // leaves the flat 100. This comes before the definition is looked up, so spell carriers don't
    // need one.
    float extra = circle > 0 ? std::trunc(25.0f * std::pow(static_cast<float>(circle), 1.8f)) : 0.0f;
    int price = to_price(100.0f + extra);
    return price < 1 ? 100 : price;
  }

  const item_def_struct* def = data.get_def(item);
  if (!def) return -1;
  const float p = static_cast<float>(def->price);

  if (data.is_artifact(item) && !is_unidentified(item)) {
    if (depth >= MAX_ARTIFACT_DEPTH) return 0;
    const int parent_base = get_base_code(data.get_parent_code(item));
    const int material = get_material(item);
    const auto& kinds = def->effect_kinds;
    const auto& values = def->effect_values;
    const size_t effects = std::min(kinds.size(), values.size());
    if (effects == 0) return 0;
    long long sum = 0;
    if (data.is_artifact(Item(parent_base))) {
      // Every effect is carried by the same artifact in the same material, and an
      // artifact's worth depends on nothing else: it is priced once and counted for
      // each effect. Pricing each effect apart made a chain that loops back cost
      // (effects ^ depth) steps; this way it costs one step per link.
      sum = static_cast<long long>(effects) *
            price_of(data, make_code(parent_base, material, kinds[0], values[0]), depth + 1);
    } else {
      // Each effect is priced as a full item of the parent's base, so the parent's own price
      // counts once per effect.
      for (size_t i = 0; i < effects; ++i)
        sum += price_of(data, make_code(parent_base, material, kinds[i], values[i]), depth + 1);
    }
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
  }

  // A definition price of 0 makes the item worthless whatever its magic. Unidentified items stop
  // at the plain price on the next line, so the price doesn't betray their magic.
  if (def->price == 0) return 0;
  if (is_unidentified(item)) return def->price;

  const float fm = static_cast<float>(m);
  float extra = 0.0f;
  switch (k) {
    case MP_WEAPON_BONUS:
    // With price 100 and modifier 2 the extra is about 137.8. In material 1 the total of 237.8 is
    // multiplied by 1.2 and cut to 285.
    case MP_ARMOUR_BONUS: extra = std::pow(fm, 1.2f) * p * 0.6f; break;
    case MP_INT_BONUS:
    case MP_STR_BONUS:
    case MP_DEX_BONUS: extra = 90.0f * fm; break;
    case MP_VIGOUR: extra = 177.0f * fm; break;
    case MP_NIGHTVISION: extra = std::pow(fm, 1.7f) * 400.0f; break;
    case MP_LEECHING: extra = std::pow(fm + 3.0f, 1.2f) * p * 0.8f; break;
    case MP_MAGIC_RESISTANCE: extra = std::pow(fm, 1.3f) * 666.0f; break;
    default: break;
  }
  float total = p + extra;

  float factor = material_factor(get_material(item));
  if (k == MP_ENCHANTED) {
    int circle = spells.get_circle(data.convert_ench_spell(m));
    // Circle 3 in material 1 gives 15 * 3 * 1.2 = 54. Circle 0 makes the factor 0, which the test
    // below ignores, so the price stays unmultiplied.
    if (circle >= 0) factor = 15.0f * static_cast<float>(circle) * factor;
  }
  if (factor > 1.0f) total = total * factor;
  return to_price(total);
}

}  // namespace

int ItemData::get_price(const Item& item) const { return price_of(*this, item, 0); }

int ItemData::get_buy_price(const Item& item) const { return get_price(item); }

int ItemData::get_sell_price(const Item& item) const {
  int price = get_price(item);
  // Has to come before the division, which would turn -1 into 0 and make an undefined item look
  // merely worthless.
  if (price == -1) return -1;
  if (price == 0) return 0;
  // Whole-number division: a price of 250 sells for 25, or 12 when cursed, and anything under 10
  // sells for nothing.
  int sell = is_cursed(item) ? price / 20 : price / 10;
  return sell < 0 ? 0 : sell;
}

Item ItemData::get_rand_weapon_armour() const {
  for (int i = 0; i < RANDOM_ITEM_DRAWS; ++i) {
    Item item(int_rand(511));
    if (get_price(item) < 1) continue;
    char type = get_type(item);
    if (type == 'W' || (is_wearable(item) && type != 'm' && type != 'r')) return item;
  }
  // Failure is Item(-1) here and in get_rand_jewellry, but a default Item in the picks below.
  return Item(-1);
}

Item ItemData::get_rand_jewellry() const {
  for (int i = 0; i < RANDOM_ITEM_DRAWS; ++i) {
    Item item(int_rand(511));
    if (get_price(item) < 1) continue;
    char type = get_type(item);
    if (type == 'm' || type == 'r') return item;
  }
  return Item(-1);
}

Item ItemData::get_rand_item_by_merchant(char letter) const {
  for (int i = 0; i < RANDOM_ITEM_DRAWS; ++i) {
    Item item(int_rand(1536));
    if (get_price(item) >= 1 && get_merch(item) == letter) return item;
  }
  return Item();
}

Item ItemData::get_rand_artifact() const {
  for (int i = 0; i < RANDOM_ITEM_DRAWS; ++i) {
    Item item(0x600 + int_rand(512));
    // A higher rarity number passes the roll more often, so here it means a more common artifact.
    const item_def_struct* def = get_def(item);
    // The rarity roll is drawn only for defined artifacts.
    if (def && int_rand(10) < def->rarity) return item;
  }
  return Item();
}

Item ItemData::get_artifact_by_rarity(int rarity) const {
  for (int i = 0; i < RANDOM_ITEM_DRAWS; ++i) {
    Item item(0x600 + int_rand(512));
    const item_def_struct* def = get_def(item);
    if (def && def->rarity == rarity) return item;
  }
  return Item();
}

// An ordinary item offers its one enchantment; an artifact offers a draw among those in its
// definition and the one get_effect reports. A spell listed twice takes two places in the draw.
// The result is -1 when there is none or the number is no valid spell.
int ItemData::get_rand_spell_off_item(const Item& item) const {
  int candidate = -1;
  bool have = false;
  int total = 0;
  if (!is_artifact(item)) {
    if (get_effect(item, MP_ENCHANTED, &total)) {
      candidate = total;
      have = true;
    }
  } else {
    const item_def_struct* def = get_def(item);
    if (!def) return -1;
    std::vector<int> spells_held;
    for (size_t i = 0; i < def->effect_kinds.size() && i < def->effect_values.size(); ++i)
      if (def->effect_kinds[i] == MP_ENCHANTED) spells_held.push_back(def->effect_values[i]);
    if (get_effect(item, MP_ENCHANTED, &total)) spells_held.push_back(total);
    if (!spells_held.empty()) {
      candidate = spells_held[int_rand(static_cast<int>(spells_held.size()))];
      have = true;
    }
  }
  return have && spells.is_valid_id(candidate) ? candidate : -1;
}
