// The detail line of one magic property of an item: the item details and the perks page's
// sigils list these for identified items.
#include <cstdlib>

#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_naming.h"
#include "common/items/item_queries.h"
#include "common/strings.h"

namespace {

// Kinds 8, 11, 13 and 15 have no word of their own.
const char* const PROPERTY_NAMES[MP_LAST] = {
    "ordinary ", "AS/Damage ", "intelligence ", "strength ", "dexterity ", "vigour ", "nightvision ", "defense ",
    "",          "leech mana ", "magic resistance ", "",        "",        "",        "",       "",
};

// "+3", "-2": the sign, then the magnitude (the lowest value has one too).
std::string signed_value(int value) {
  const long long magnitude = std::llabs(static_cast<long long>(value));
  return sprintf_to_string("%c%lld", value < 0 ? '-' : '+', magnitude);
}

// A status outside the table has no name: the sign stands alone.
std::string_view status_name(int value) {
  return value >= 0 && value < NUM_STATUS_NAMES ? status_names[value] : std::string_view();
}

}  // namespace

std::string ItemData::get_enchant_text(int kind, int value, char type) const {
  if (kind == MP_WEAPON_BONUS && type == ITEM_SHIELD) return "AS " + signed_value(value);
  if (kind >= MP_INT_BONUS && kind <= MP_DEX_BONUS) {
    std::string text = sc.get_stat_name(mag_prop_to_stat(kind)) + " ";
    if (value != 0) text += signed_value(value);
    return text;
  }
  // The callers pass the spell an enchantment value stands for (convert_ench_spell).
  if (kind == MP_ENCHANTED) return "Ench: " + spells.get_full_spell_name(value, false);
  if (kind == MP_HEALTH_STATUS || kind == MP_INFLICT_STATUS) {
    std::string text(1, kind == MP_HEALTH_STATUS ? '+' : '>');
    return text += status_name(value);
  }
  std::string text = kind >= 0 && kind < MP_LAST ? PROPERTY_NAMES[kind] : "";
  if (value != 0) text += signed_value(value);
  return text;
}
