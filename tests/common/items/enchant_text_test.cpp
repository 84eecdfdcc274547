// The detail lines of items' magic properties, on the small definition set.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/config.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "item_fixture.h"

namespace {

using EnchantText = ItemDefsTest;

// The mapping set here would turn spell 2 into spell 3 if it were applied. The row with value 2
// must therefore still read Minor Heal, and not Light, which belongs to value 3.
TEST_F(EnchantText, OneLinePerKind) {
  // The callers pass the spell itself: a mapping of dat/common.cfg is not applied again.
  common_config.set("enchant_2", "3");
  // A named property is its name, a blank and the signed value, and a value of 0 leaves only the
  // name and the blank. The weapon bonus differs: it writes +0 as well, and drops the word Damage
  // on a shield. Status names run from 0 to 62, so 63 and -1 leave the bare sign. Kinds outside
  // the table have no name and no blank, just the value.
  const struct {
    const char* label;
    int kind, value;
    char type;
    const char* text;
  } cases[] = {
      {"a shield's weapon bonus", MP_WEAPON_BONUS, -2, ITEM_SHIELD, "AS -2"},
      {"a shield's weapon bonus of 0", MP_WEAPON_BONUS, 0, ITEM_SHIELD, "AS +0"},
      {"a weapon's", MP_WEAPON_BONUS, 3, ITEM_WEAPON, "AS/Damage +3"},
      {"a sigil's", MP_WEAPON_BONUS, 3, 'S', "AS/Damage +3"},
      {"a stat of 0: its name and a blank", MP_STR_BONUS, 0, ITEM_RING, "strength "},
      {"a stat", MP_DEX_BONUS, 4, ITEM_RING, "dexterity +4"},
      {"a lowered stat", MP_INT_BONUS, -1, ITEM_RING, "intelligence -1"},
      {"an enchantment: the spell's name", MP_ENCHANTED, 2, ITEM_WEAPON, "Ench: Minor Heal"},
      {"another spell", MP_ENCHANTED, 3, ITEM_WEAPON, "Ench: Light"},
      {"a status given", MP_HEALTH_STATUS, 52, ITEM_RING, "+stoneform"},
      {"a status inflicted", MP_INFLICT_STATUS, 0, ITEM_WEAPON, ">poison"},
      {"the last status", MP_HEALTH_STATUS, 62, ITEM_RING, "+ascendance"},
      {"a status past the names", MP_HEALTH_STATUS, 63, ITEM_RING, "+"},
      {"a status below the names", MP_INFLICT_STATUS, -1, ITEM_RING, ">"},
      {"magic resistance", MP_MAGIC_RESISTANCE, 5, ITEM_RING, "magic resistance +5"},
      {"the lowest value", MP_MAGIC_RESISTANCE, INT_MIN, ITEM_RING, "magic resistance -2147483648"},
      {"ordinary, no value", MP_ORDINARY, 0, ITEM_RING, "ordinary "},
      {"defense", MP_ARMOUR_BONUS, 2, ITEM_TORSO, "defense +2"},
      {"leeching", MP_LEECHING, 7, ITEM_WEAPON, "leech mana +7"},
      {"a kind without a name", MP_SKILL_BONUS, 5, ITEM_RING, "+5"},
      {"a kind past the table", 16, 5, ITEM_RING, "+5"},
      {"a negative kind", -1, 0, ITEM_RING, ""},
  };
  // The label is printed on failure, since several rows differ only in one argument.
  for (const auto& c : cases) EXPECT_EQ(c.text, wl.get_enchant_text(c.kind, c.value, c.type)) << c.label;
}

}  // namespace
