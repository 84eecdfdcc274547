/*
 * Checks what the item store answers about an item from its code, its definition and the settings.
 * Items are built either from a plain code or through a helper that adds material, property, flags
 * and super-material, and are then passed to the queries, mostly in tables of cases. The
 * definitions come from the fixture base class, while spell mappings, level multipliers and skill
 * factors are put into the shared common_config by the test that needs them. The last tests cover
 * settings that change between calls and the copying of a whole store.
 */
#include "common/items/item_data.h"

#include <gtest/gtest.h>

#include <string>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "common/data/skills_classes.h"
#include "item_fixture.h"
#include "tests/common/temp_dir.h"

namespace {

// Fixture codes (tests/data/items/dat): 0x10 long sword, 0x11 short bow, 0x30
// leather cap, 0x31 plate mail (heavy torso), 0x32 round shield, 0x33 gold ring,
// 0x34 sigil, 0x35 leather gloves, 0x36 chain boots (heavy), 0x37 leather
// trousers, 0x40 torch, 0x50 scroll (usability r), 0x60 apple, 0x650 Sword of
// Dawn (artifact: (8,12), (1,3)), 0x651 Aegis (artifact of plate mail), 0x652 an
// artifact without effects.
class ItemDataTest : public ItemDefsTest {};

// The flags are added to the code after make_code has packed the other parts, and the
// super-material is set separately from the code. With the defaults the item has neither.
Item with(int base, int material, int kind, int modifier, uint32_t flags = 0, int smat = 0) {
  Item item = make_code(base, material, kind, modifier);
  item.code |= flags;
  item.setSuperMat(smat);
  return item;
}

// 0xFFF has no definition, so get_def gives null and each query has to fall back to a value its
// callers can use. As a weapon it counts as 1d2 bludgeoning at speed 2.5.
TEST_F(ItemDataTest, UndefinedItemsGetNeutralAnswers) {
  Item item(0xFFF);
  EXPECT_EQ(wl.get_def(item), nullptr);
  EXPECT_EQ(wl.get_type(item), 0);
  EXPECT_EQ(wl.get_merch(item), 0);
  EXPECT_EQ(wl.get_usability(item), 'n');
  EXPECT_EQ(wl.get_light(item), -1);
  EXPECT_EQ(wl.get_grade(item), 'a');
  EXPECT_EQ(wl.get_grade_name(item), "N/A");
  EXPECT_EQ(wl.get_weapon_type(item), 'x');
  EXPECT_FLOAT_EQ(wl.get_speed(item), 2.5f);
  EXPECT_EQ(wl.get_weapon_damage_type(item), 'b');
  EXPECT_EQ(wl.get_wep_dmg_str(item), "bludgeoning");
  EXPECT_EQ(wl.get_no_dice(item), 1);
  EXPECT_EQ(wl.get_no_sides(item), 2);
  EXPECT_EQ(wl.get_no_hands(item), 1);
  EXPECT_EQ(wl.get_ammo_type(item), Item(0));
  EXPECT_FLOAT_EQ(wl.get_ac(item), 0);
  EXPECT_EQ(wl.get_magic_resistance(item, true), 0);
  EXPECT_FLOAT_EQ(wl.get_weight(item), 0);
  EXPECT_EQ(wl.get_nutrition(item), 0);
  EXPECT_EQ(wl.get_diet_type(item), 'n');
  EXPECT_EQ(wl.get_material_class(item), 0);
  EXPECT_EQ(wl.get_weapon_skill(item), -1);
  EXPECT_EQ(wl.get_wep_skill_name(item), "N/A");
  EXPECT_FLOAT_EQ(wl.get_weapon_skill_factor(item), 0.7f);
  EXPECT_EQ(wl.get_level_req(item), 0);
  // Without a definition there is no parent to look up, so the item comes back whole, upper code
  // bits and second value included.
  EXPECT_EQ(wl.get_parent_code(Item(0x12FFF, 3)), Item(0x12FFF, 3));
  EXPECT_FALSE(wl.is_legit(item));
  EXPECT_FALSE(wl.is_wearable(item));
  EXPECT_FALSE(wl.is_ranged(item));
  // A missing definition restricts no class, even though the item is not legit.
  EXPECT_TRUE(wl.check_class(item, 0));
  EXPECT_EQ(wl.get_scroll_name(item), "");
  EXPECT_EQ(wl.get_scroll_name_upper(item), "");
}

// The default item stands for an empty hand and differs from an undefined one: weapon type u
// instead of x, speed 1.5 instead of 2.5, and a skill number read from the settings instead of -1.
TEST_F(ItemDataTest, EmptyItemIsBareFists) {
  common_config.set("skill_SK_UNARMED", "7");
  Item fists;
  EXPECT_EQ(wl.get_weapon_type(fists), 'u');
  EXPECT_FLOAT_EQ(wl.get_speed(fists), 1.5f);
  EXPECT_EQ(wl.get_weapon_damage_type(fists), 'b');
  EXPECT_EQ(wl.get_no_dice(fists), 1);
  EXPECT_EQ(wl.get_no_sides(fists), 2);
  EXPECT_EQ(wl.get_weapon_skill(fists), 7);
  EXPECT_EQ(wl.get_weapon_skill(Item(0x35)), 7);  // gloves fight as fists
  EXPECT_FLOAT_EQ(wl.get_ac(fists), 0);
}

TEST_F(ItemDataTest, WeaponFieldsFromTheDefinition) {
  Item sword(0x10), bow(0x11), shield(0x32);
  EXPECT_EQ(wl.get_no_dice(sword), 2);
  EXPECT_EQ(wl.get_no_sides(sword), 6);
  EXPECT_EQ(wl.get_wep_dmg_str(sword), "slashing");
  EXPECT_EQ(wl.get_wep_dmg_str(bow), "piercing");
  EXPECT_TRUE(wl.is_ranged(bow));
  EXPECT_FALSE(wl.is_ranged(sword));
  EXPECT_EQ(wl.get_no_hands(bow), 2);
  EXPECT_EQ(wl.get_no_hands(shield), 1);
  EXPECT_EQ(wl.get_ammo_type(bow), Item(0x12));
  EXPECT_FLOAT_EQ(wl.get_speed(bow), 1.5f);
  // Dice come from the definition only for weapons.
  EXPECT_EQ(wl.get_no_dice(shield), 1);
  EXPECT_EQ(wl.get_no_sides(shield), 2);
  EXPECT_FLOAT_EQ(wl.get_avg_wep_speed(), 2.5f);
}

TEST_F(ItemDataTest, TypeTests) {
  // In each row an item is wearable exactly when it is armour or jewelry. The sigil 0x34 is none
  // of the three.
  struct Case {
    int code;
    bool wearable, armour, jewelry;
  };
  const Case cases[] = {
      {0x10, false, false, false}, {0x30, true, true, false},  {0x31, true, true, false},
      {0x32, true, true, false},   {0x33, true, false, true},  {0x34, false, false, false},
      {0x38, true, false, true},   {0x37, true, true, false},  {0x40, false, false, false},
      {0x20, true, true, false},  // boots from misc.txt
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wl.is_wearable(Item(c.code)), c.wearable) << std::hex << c.code;
    EXPECT_EQ(wl.is_armour(Item(c.code)), c.armour) << std::hex << c.code;
    EXPECT_EQ(wl.is_jewelry(Item(c.code)), c.jewelry) << std::hex << c.code;
  }
  EXPECT_TRUE(wl.is_weapon(Item(0x10)));
  EXPECT_TRUE(wl.is_shield(Item(0x32)));
  EXPECT_TRUE(wl.is_torso(Item(0x31)));
  EXPECT_TRUE(wl.is_hat(Item(0x30)));
  EXPECT_TRUE(wl.is_boots(Item(0x36)));
  EXPECT_TRUE(wl.is_gloves(Item(0x35)));
  EXPECT_TRUE(wl.is_ring(Item(0x33)));
  EXPECT_TRUE(wl.is_amulet(Item(0x38)));
  EXPECT_TRUE(wl.is_trousers(Item(0x37)));
  EXPECT_TRUE(wl.is_food(Item(0x60)));
  EXPECT_TRUE(wl.is_food(Item(266)));  // corpses count as food, defined or not
  EXPECT_EQ(wl.get_diet_type(Item(0x60)), 'h');
  // Artifact codes run from 0x600 to 0x7FF, and the lesser ones begin at 0x700. The checks sit on
  // both sides of each upper or inner border.
  EXPECT_TRUE(wl.is_artifact(Item(0x600)));
  EXPECT_TRUE(wl.is_artifact(Item(0x7FF)));
  EXPECT_FALSE(wl.is_artifact(Item(0x800)));
  EXPECT_FALSE(wl.is_lesser_artifact(Item(0x6FF)));
  EXPECT_TRUE(wl.is_lesser_artifact(Item(0x700)));
  EXPECT_TRUE(wl.is_wooden(Item(0x40)));
  EXPECT_TRUE(wl.is_leather(Item(0x30)));
  EXPECT_TRUE(wl.is_metal(Item(0x31)));
  // An undefined item counts as stackable, so a true answer here does not mean that a definition
  // exists.
  EXPECT_TRUE(wl.is_stackable(Item(0xFFF)));
}

TEST_F(ItemDataTest, NamedItemsAndParents) {
  EXPECT_TRUE(wl.is_named(Item(0x150)));
  EXPECT_FALSE(wl.is_named(Item(0x10)));
  Item own_name(0x10);
  own_name.setName("Mine");
  EXPECT_TRUE(wl.is_named(own_name));
  // The code belongs to the named item 0x150 with further bits set. Its parent is the bare base
  // 0x10, with those bits gone, whereas the unnamed 0x1010 on the next line keeps its extra bits.
  EXPECT_EQ(wl.get_parent_code(Item(0x80001150)), Item(0x10));
  EXPECT_EQ(wl.get_parent_code(Item(0x1010)), Item(0x1010));
  // A null definition is a valid argument, so the result of get_def can be passed on without a
  // check.
  EXPECT_FALSE(ItemData::def_is_named(nullptr));
}

// A blueprint has no standing of its own: the answer follows the item it would produce.
TEST_F(ItemDataTest, BlueprintIsLegitOnlyForALegitProduct) {
  EXPECT_TRUE(wl.is_legit(wl.make_blueprint(Item(0x10))));
  EXPECT_FALSE(wl.is_legit(wl.make_blueprint(Item(0xFFF))));
  EXPECT_TRUE(wl.is_legit(Item(0)));  // "NOTHING"
}

TEST_F(ItemDataTest, WeightOfCopperIsLighter) {
  EXPECT_FLOAT_EQ(wl.get_weight(Item(0x31)), 20.0f);
  // Copper takes a fifth off the weight: 20 * 0.8 = 16.
  EXPECT_FLOAT_EQ(wl.get_weight(with(0x31, MAT_COPPER, 0, 0)), 16.0f);
}

// The total adds up what the item's own property and its artifact effects give for one kind. A
// weapon bonus is capped at 10, so 9 on the artifact with its own 3 makes 12 and is cut to 10.
// Spell numbers are not capped.
TEST_F(ItemDataTest, GetEffect) {
  // The value is read as hexadecimal, so spell 12 on the sword becomes 0x2a, which is 42. The
  // artifact 0x650 also carries spell 12 but reports it unmapped.
  common_config.set("enchant_12", "2a");
  struct Case {
    Item item;
    int kind;
    bool found;
    int total;
  };
  const Case cases[] = {
      {with(0x10, 0, MP_WEAPON_BONUS, 14), MP_WEAPON_BONUS, true, 10},  // capped
      {with(0x10, 0, MP_WEAPON_BONUS, 4), MP_WEAPON_BONUS, true, 4},
      {with(0x35, 0, MP_ENCHANTED, 3), MP_WEAPON_BONUS, true, 5},  // enchanted gloves hit harder
      {with(0x10, 0, MP_LEECHING, 4), MP_WEAPON_BONUS, true, 7},
      {with(0x30, 0, MP_ENCHANTED, 3), MP_WEAPON_BONUS, false, 0},  // not on a hat
      {with(0x10, 0, MP_ENCHANTED, 12), MP_ENCHANTED, true, 0x2a},   // spell of the key
      {with(0x10, 0, MP_ENCHANTED, 13), MP_ENCHANTED, true, 13},     // no key: the value
      {with(0x10, 0, MP_VIGOUR, 2), MP_ARMOUR_BONUS, false, 0},
      {Item(0x650), MP_WEAPON_BONUS, true, 3},                       // artifact effects
      {Item(0x650), MP_ENCHANTED, true, 12},
      {with(0x650, 0, MP_WEAPON_BONUS, 9), MP_WEAPON_BONUS, true, 10},  // both sources, capped
      {Item(0x651), MP_ARMOUR_BONUS, true, 2},
      {Item(0x651), MP_MAGIC_RESISTANCE, true, 1},
  };
  for (const Case& c : cases) {
    // A start value no case expects shows that the total is written even when nothing is found,
    // where it must be 0.
    int total = -99;
    EXPECT_EQ(wl.get_effect(c.item, c.kind, &total), c.found) << c.item.str() << " kind " << c.kind;
    EXPECT_EQ(total, c.total) << c.item.str() << " kind " << c.kind;
  }
  EXPECT_TRUE(wl.has_effect(Item(0x650), MP_ENCHANTED, 12));
  EXPECT_TRUE(wl.has_effect(with(0x10, 0, MP_VIGOUR, 2), MP_VIGOUR, 2));
  // The amount has to match exactly, so vigour 2 does not count as vigour 3.
  EXPECT_FALSE(wl.has_effect(with(0x10, 0, MP_VIGOUR, 2), MP_VIGOUR, 3));
}

// The number is appended to the key in decimal, sign included, and the text found there is read as
// hexadecimal: 1f gives 31. A missing key and a mapping to 0 both leave the spell as it was.
TEST_F(ItemDataTest, ConvertEnchantSpell) {
  EXPECT_EQ(ItemData::convert_ench_spell(12), 12);
  common_config.set("enchant_12", "1f");
  EXPECT_EQ(ItemData::convert_ench_spell(12), 0x1f);
  common_config.set("enchant_12", "0");
  EXPECT_EQ(ItemData::convert_ench_spell(12), 12);
  common_config.set("enchant_-3", "5");
  EXPECT_EQ(ItemData::convert_ench_spell(-3), 5);
}

// The answer depends on the kind of property and not on its amount. Some bases are never counted
// whatever they carry, here 1333, 1494 and the scroll with usability r. An artifact is judged by
// the effects in its definition, which is why 0x652 is not enchanted.
TEST_F(ItemDataTest, IsEnchanted) {
  EXPECT_FALSE(wl.is_enchanted(Item(0x10)));
  EXPECT_TRUE(wl.is_enchanted(with(0x10, 0, MP_WEAPON_BONUS, 1)));
  EXPECT_TRUE(wl.is_enchanted(with(0x10, 0, MP_WEAPON_BONUS, 0)));  // the kind is enough
  EXPECT_FALSE(wl.is_enchanted(with(0x10, 0, MP_MISC, 3)));
  EXPECT_FALSE(wl.is_enchanted(with(0x50, 0, MP_ENCHANTED, 3)));  // usability r
  EXPECT_FALSE(wl.is_enchanted(with(1333, 0, MP_VIGOUR, 3)));
  EXPECT_FALSE(wl.is_enchanted(with(1494, 0, MP_VIGOUR, 3)));
  EXPECT_TRUE(wl.is_enchanted(Item(0x650)));
  EXPECT_FALSE(wl.is_enchanted(Item(0x652)));
}

// A material multiplies the value from the definition: plate mail has 8, so steel gives 8 * 1.15 =
// 9.2. A curse turns the shield's result negative, but the super-material's 2 is still added on
// top: -7.5 + 2 = -5.5.
TEST_F(ItemDataTest, ArmourValue) {
  struct Case {
    Item item;
    float ac;
  };
  const Case cases[] = {
      {with(0x32, MAT_ADAMANTIUM, MP_ARMOUR_BONUS, 2, ITEM_BIT_CURSED), -7.5f},
      {with(0x32, MAT_ADAMANTIUM, MP_ARMOUR_BONUS, 2, ITEM_BIT_CURSED, SMAT_MR), -5.5f},
      {with(0x31, 0, 0, 0), 8.0f},
      {with(0x31, MAT_STEEL, 0, 0), 8 * 1.15f},
      {with(0x30, MAT_STEEL, 0, 0), 1.3f},  // leather
      {with(0x30, MAT_COPPER, 0, 0), 1.2f},
      {with(0x31, MAT_COPPER, 0, 0), 8 * 1.1f},
      {with(0x31, MAT_GOLD, 0, 0), 8 * 1.1f},
      {with(0x31, MAT_BLACKROCK, 0, 0), 10.0f},
      {with(0x31, MAT_MITHRIL, 0, 0), 10.0f},
      {with(0x31, MAT_IRON, 0, 0), 8.0f},
      {with(0x10, 0, 0, 0, 0, SMAT_MR), 0.0f},  // no super-material bonus on weapons
      {Item(0x651), 10.0f},                      // artifact: ac 8 plus its armour bonus 2
  };
  // The multiplied values are not exact in binary, so the comparison has to allow for rounding.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(wl.get_ac(c.item), c.ac) << c.item.str();
}

TEST_F(ItemDataTest, MagicResistance) {
  // The flag is the second argument of the query. It decides whether mithril counts on a ring:
  // with it the ring gives 30, as crystal does without it, and otherwise 0.
  struct Case {
    Item item;
    bool mithril_flag;
    int mr;
  };
  // The parts add up. A heavy torso gives 30 by itself, a resistance property of 1 gives 20, and
  // the super-materials MR and MRI give 20 more, while Vig gives nothing. A weapon stays at 0 even
  // with such a super-material.
  const Case cases[] = {
      {with(0x31, 0, MP_MAGIC_RESISTANCE, 1, 0, SMAT_MR), false, 70},  // 20 + heavy torso 30 + 20
      {with(0x31, 0, 0, 0, 0, SMAT_MRI), false, 50},
      {with(0x31, 0, 0, 0, 0, SMAT_Vig), false, 30},
      {with(0x36, 0, 0, 0), false, 10},  // heavy boots
      {with(0x30, 0, 0, 0), false, 10},  // light hat
      {with(0x37, 0, 0, 0), false, 0},   // light trousers
      {with(0x10, 0, 0, 0, 0, SMAT_MR), false, 0},
      {with(0x33, MAT_CRYSTAL, MP_ARMOUR_BONUS, 2), false, 30},
      {with(0x33, MAT_MITHRIL, MP_ARMOUR_BONUS, 2), false, 0},
      {with(0x33, MAT_MITHRIL, MP_ARMOUR_BONUS, 2), true, 30},
      {Item(0x651), false, 20 + 30},  // artifact: its MR effect 1 on a heavy torso
  };
  for (const Case& c : cases) EXPECT_EQ(wl.get_magic_resistance(c.item, c.mithril_flag), c.mr) << c.item.str();
}

// Material 0 does not settle the answer alone: the light cap and the heavy boots pass with it,
// while the weapon and the medium shield do not. A metal is not enough either, as the copper torch
// and the iron gloves show.
TEST_F(ItemDataTest, MetalFood) {
  struct Case {
    Item item;
    bool food;
  };
  const Case cases[] = {
      {with(0x33, MAT_GOLD, 0, 0), true},      // ring
      {with(0x33, MAT_BONE, 0, 0), false},     // material that is no metal food
      {with(0x10, 0, 0, 0), false},            // weapon
      {with(0x32, 0, 0, 0), false},            // shield
      {with(275, 0, 0, 0), true},
      {with(280, MAT_SILVER, 0, 0), true},
      {with(0x40, MAT_COPPER, 0, 0), false},   // grade a
      {with(0x30, 0, 0, 0), true},             // light, material 0
      {with(0x36, 0, 0, 0), true},             // heavy, material 0
      {with(0x35, MAT_IRON, 0, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(wl.is_metal_food(c.item), c.food) << c.item.str();
}

TEST_F(ItemDataTest, MaterialDamageMultiplier) {
  // The vs argument matters for silver, which gives 1.5 with it and 1.0 without.
  struct Case {
    Item item;
    bool vs;
    float mult;
  };
  // Material and super-material factors are multiplied, not added: blackrock with MR is 1.2 * 1.1
  // = 1.32.
  const Case cases[] = {
      {with(0x10, 0, 0, 0), false, 1.0f},
      {with(0x10, MAT_COPPER, 0, 0), false, 1.1f},
      {with(0x10, MAT_SILVER, 0, 0), false, 1.0f},
      {with(0x10, MAT_SILVER, 0, 0), true, 1.5f},
      {with(0x10, MAT_BLACKROCK, 0, 0), false, 1.2f},
      {with(0x10, MAT_ADAMANTIUM, 0, 0), false, 1.25f},
      {with(0x10, MAT_MITHRIL, 0, 0), false, 1.25f},
      {with(0x10, MAT_ADDLED, 0, 0), false, 1.15f},
      {with(0x10, 0, 0, 0, 0, SMAT_NV), false, 1.1f},
      {with(0x10, 0, 0, 0, 0, SMAT_VigS), false, 1.2f},
      {with(0x10, MAT_BLACKROCK, 0, 0, 0, SMAT_MR), false, 1.2f * 1.1f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ItemData::get_material_dmg_mult(c.item, c.vs), c.mult) << c.item.str();
}

TEST_F(ItemDataTest, MagicPropertyTexts) {
  // A weapon bonus on a weapon and an armour bonus on a shield give no text, though the same kinds
  // on a ring do. The long texts that begin with "of" end in a blank, and the short ones have
  // none.
  struct Case {
    Item item;
    const char* text;
    const char* short_text;
  };
  const Case cases[] = {
      {with(0x33, 0, MP_ORDINARY, 0), "ordinary", ""},
      {with(0x33, 0, MP_WEAPON_BONUS, 1), "of attack ", "atk"},
      {with(0x10, 0, MP_WEAPON_BONUS, 1), "", ""},
      {with(0x33, 0, MP_ARMOUR_BONUS, 1), "of defense ", "def"},
      {with(0x32, 0, MP_ARMOUR_BONUS, 1), "", ""},
      {with(0x33, 0, MP_VIGOUR, 1), "of vigour ", "vig"},
      {with(0x33, 0, MP_NIGHTVISION, 1), "of nightvision ", "NV"},
      {with(0x33, 0, MP_ENCHANTED, 1), "", ""},
      {with(0x33, 0, MP_LEECHING, 1), "of leeching ", "lch"},
      {with(0x33, 0, MP_MAGIC_RESISTANCE, 1), "of magic resistance ", "MR"},
      {with(0x33, 0, MP_MISC, 1), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wl.get_mag_prop(c.item), c.text) << c.item.str();
    EXPECT_EQ(wl.get_short_mag_prop(c.item), c.short_text) << c.item.str();
  }
}

TEST_F(ItemDataTest, MinimumIdentifySkill) {
  struct Case {
    Item item;
    int skill;
  };
  // Fractions are dropped: 12.5 * 3 - 3 is 34.5 and gives 34, and 12.5 * 1 - 3 is 9.5 and gives 9.
  // Large amounts stop at 100, and both artifact codes expect 90.
  const Case cases[] = {
      {with(0x33, 0, MP_ARMOUR_BONUS, 3), 34},  {with(0x10, 0, MP_WEAPON_BONUS, 1), 9},
      {with(0x33, 0, MP_STR_BONUS, 4), 12},     {with(0x33, 0, MP_VIGOUR, 3), 20},
      {with(0x33, 0, MP_NIGHTVISION, 9), 100},  {with(0x33, 0, MP_MAGIC_RESISTANCE, 2), 40},
      {with(0x33, 0, MP_LEECHING, 2), 65},      {with(0x33, 0, MP_ENCHANTED, 2), 65},
      {with(0x33, 0, MP_ENCHANTED, 10), 100},   {with(0x33, 0, MP_MISC, 9), 0},
      {Item(0x650), 90},                        {Item(0x6FF), 90},
      // 12.5 x 0 - 3 would be -3: the percentage never drops below 0.
      {with(0x10, 0, MP_WEAPON_BONUS, 0), 0},   {with(0x33, 0, MP_ARMOUR_BONUS, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(wl.get_min_id_skill(c.item), c.skill) << c.item.str();
}

// Each requirement is scaled by a multiplier from the settings, so the test sets it to 1.0 first
// to see the unscaled levels.
TEST_F(ItemDataTest, LevelRequirementOfOneProperty) {
  common_config.set("level_req_multiplier", "1.0");
  struct Case {
    int kind, modifier, level;
  };
  // For a spell the circle sets the level: circle 3 gives 30 * 3 / 7 + 46, which is 58 in whole
  // numbers. The larger of that and the floor of 61 is used, so circle 3 ends at 61 and circle 7
  // at 76.
  const Case cases[] = {
      {1, 3, 33}, {7, 1, 5},   {2, 1, 1},    {6, 3, 27},   {12, 5, 1},  {10, 2, 8},
      {9, 1, 48}, {5, 10, 27}, {0, 9, 1},    {1, 0, 1},
      {8, 0x7F, 61},  // no such spell, circle 0: the kind-1 floor wins
      {8, 1, 61},     // circle 3: 58, still below the floor
      {8, 3, 76},     // circle 7: 30 * 7 / 7 + 46
  };
  for (const Case& c : cases)
    EXPECT_EQ(ItemData::req_level_skill(c.kind, c.modifier), c.level) << c.kind << "/" << c.modifier;

  common_config.set("level_req_multiplier", "0.5");
  // Half of 33 is 16.5, and the fraction is dropped.
  EXPECT_EQ(ItemData::req_level_skill(1, 3), 16);
  common_config.erase("level_req_multiplier");
  EXPECT_EQ(ItemData::req_level_skill(1, 3), 0);  // an absent key makes every requirement 0
}

TEST_F(ItemDataTest, LevelRequirementOfAnItem) {
  common_config.set("level_req_multiplier", "1.0");
  struct Case {
    Item item;
    int level;
  };
  // An undefined item asks for level 0, but a plain defined sword asks for 1. The artifact 0x650
  // has the effects (8,12) and (1,3), which need 61 and 33, so the higher one decides. For 0x651
  // the level in the file wins over its effects.
  const Case cases[] = {
      {Item(0xFFF), 0},
      {with(1112, 0, MP_WEAPON_BONUS, 9), 0},
      {Item(0x10), 1},
      {with(0x10, 0, MP_WEAPON_BONUS, 3), 33},
      {with(0x10, 0, MP_ENCHANTED, 3), 76},  // spell 3 is of circle 7
      {with(0x10, 0, MP_ENCHANTED, 1), 61},  // circle 3 stays below the kind-1 floor
      {with(0x33, 0, MP_ENCHANTED, 3), 1},   // an enchanted ring asks nothing
      {with(0x35, 0, MP_ENCHANTED, 3), 76},  // gloves do
      {with(1309, 0, 0, 1), 7},              // a spell book: the spell's level
      {with(1309, 0, 0, 0x7F), 0},
      {with(0x10, 0, MP_HEALTH_STATUS, 3), 1},
      {Item(0x650), 61},                     // the strongest of its effects
      {Item(0x651), 12},                     // stated in the file
      {Item(0x652), 1},                      // artifact without effects
  };
  for (const Case& c : cases) EXPECT_EQ(wl.get_level_req(c.item), c.level) << c.item.str();
}

// Covers who may use an item and which skill it is used with. The skill number comes from the
// definition, its name from the skill table, and the factor from a setting whose key is si_ and
// that name.
TEST_F(ItemDataTest, ClassesAndSkills) {
  Item sword(0x10);
  EXPECT_TRUE(wl.check_class(sword, 0));
  EXPECT_FALSE(wl.check_class(sword, 2));
  EXPECT_TRUE(wl.check_class(sword, -1));  // out of range: no restriction
  // 5 lies past the last class and is treated like -1.
  EXPECT_TRUE(wl.check_class(sword, 5));
  EXPECT_TRUE(wl.check_class(Item(0xFFF), 2));

  EXPECT_EQ(wl.get_weapon_skill(sword), 0);
  EXPECT_EQ(wl.get_wep_skill_name(sword), "long blades");
  EXPECT_EQ(wl.get_weapon_skill(Item(0x11)), 1);
  EXPECT_EQ(wl.get_weapon_skill(Item(0x30)), -1);  // a hat has weapon type x
  // A blessed weapon of skill 2 is used with skill 36.
  wl.defs[0x15] = std::make_unique<item_def_struct>(0x15, "blessed club", ITEM_WEAPON);
  // The definition is put straight into the table at the index of its own code, and the store owns
  // it from then on.
  wl.defs[0x15]->skill = 2;
  wl.defs[0x15]->weapon_type = 'm';
  Item blessed(0x15);
  EXPECT_EQ(wl.get_weapon_skill(blessed), 2);
  EXPECT_EQ(wl.get_wep_skill_name(blessed), "clubs");
  // The bit is set on this one item and the definition still says 2, so the change to 36 comes
  // from the item alone.
  set_blessed_bit(blessed);
  EXPECT_EQ(wl.get_weapon_skill(blessed), 36);
  EXPECT_EQ(wl.get_wep_skill_name(blessed), "N/A");

  common_config.set("si_long blades", "0.25");
  EXPECT_FLOAT_EQ(wl.get_weapon_skill_factor(sword), 0.25f);
  // A missing key gives 0, which is not the same as having no skill: the hat on the next line gets
  // the fixed 0.7.
  EXPECT_FLOAT_EQ(wl.get_weapon_skill_factor(Item(0x11)), 0.0f);  // key absent
  EXPECT_FLOAT_EQ(wl.get_weapon_skill_factor(Item(0x30)), 0.7f);  // no skill
}

// What a blow reads from the settings is kept between blows; a rewritten and reloaded file,
// and a skill that took another name, are used at the next blow.
TEST_F(ItemDataTest, ABlowUsesTheReloadedSettings) {
  TempDir dir;
  // Points the shared settings at a file in the temporary folder, so that load() reads what the
  // loop writes there.
  common_config.set_file_name(dir.file("common.cfg"));
  const Item sword(0x10);
  struct Case {
    const char* file;
    int unarmed;
    float sword_share;
  };
  // The third file leaves out the unarmed skill. The expected 0 shows that a reload drops old
  // entries instead of keeping the 9 from the file before.
  for (const Case& c : {Case{"skill_SK_UNARMED=7\nsi_long blades=0.25\n", 7, 0.25f},
                        Case{"skill_SK_UNARMED=9\nsi_long blades=0.5\n", 9, 0.5f},
                        Case{"si_long blades=0.75\n", 0, 0.75f}}) {
    spit(common_config.get_file_name(), c.file);
    ASSERT_EQ(0, common_config.load());
    // The second round asks again with nothing changed, so a value kept from the first round is
    // checked as well as a newly read one.
    for (int blow = 0; blow < 2; ++blow) {
      EXPECT_EQ(wl.get_weapon_skill(Item()), c.unarmed) << c.file;
      EXPECT_FLOAT_EQ(wl.get_weapon_skill_factor(sword), c.sword_share) << c.file;
    }
  }
  common_config.set("si_edges", "0.125");
  // The skill table is shared, so the old name is saved and put back before the test ends.
  const std::string name = sc.skills[0].name;
  sc.skills[0].name = "edges";
  // Only the name changed here, not the skill number, so a kept factor has to be tied to the name
  // as well.
  EXPECT_FLOAT_EQ(wl.get_weapon_skill_factor(sword), 0.125f) << "renamed skill";
  sc.skills[0].name = name;
  // 0.75 is from the last file loaded, which the added key did not disturb.
  EXPECT_FLOAT_EQ(wl.get_weapon_skill_factor(sword), 0.75f) << "old name back";
}

TEST_F(ItemDataTest, StatBonusTexts) {
  EXPECT_EQ(wl.get_mag_prop(with(0x33, 0, MP_STR_BONUS, 1)), "of strength ");
  EXPECT_EQ(wl.get_mag_prop(with(0x33, 0, MP_DEX_BONUS, 1)), "of dexterity ");
  EXPECT_EQ(wl.get_mag_prop(with(0x33, 0, MP_INT_BONUS, 1)), "of intelligence ");
  EXPECT_EQ(wl.get_short_mag_prop(with(0x33, 0, MP_INT_BONUS, 1)), "int");
}

// Base 286 takes its type from the spell in its modifier: directional and autotarget spells make
// it i, and others, or a number with no spell, make it x. Its name is put together from the base
// name and the spell.
TEST_F(ItemDataTest, SpellCarryingItems) {
  // Spells: 1 firebolt (directional, circle 3), 2 heal (autotarget), 3 light.
  EXPECT_EQ(wl.get_type(with(286, 0, 0, 1)), 'i');
  EXPECT_EQ(wl.get_type(with(286, 0, 0, 2)), 'i');
  EXPECT_EQ(wl.get_type(with(286, 0, 0, 3)), 'x');
  EXPECT_EQ(wl.get_type(with(286, 0, 0, 0x80)), 'x');  // 8-bit modifier, no such spell
  EXPECT_EQ(wl.get_type(with(0x40, 0, 0, 1)), 'x');   // only that base
  EXPECT_EQ(wl.get_scroll_name(with(286, 0, 0, 1)), "wand (Fire Bolt)");
  // The upper form is not the other text in capitals: the spell is written without its blank,
  // FIREBOLT against Fire Bolt.
  EXPECT_EQ(wl.get_scroll_name_upper(with(286, 0, 0, 1)), "wand (FIREBOLT)");
  EXPECT_EQ(wl.get_scroll_name(with(286, 0, 0, 9)), "wand (invalid)");
}

TEST_F(ItemDataTest, GradeNames) {
  EXPECT_EQ(wl.get_grade_name(Item(0x31)), "heavy");
  EXPECT_EQ(wl.get_grade_name(Item(0x32)), "medium");
  EXPECT_EQ(wl.get_grade_name(Item(0x30)), "light");
  EXPECT_EQ(wl.get_grade_name(Item(0x33)), "N/A");
  // The ring has no armour grade, which gives N/A above and makes it count as unarmoured.
  EXPECT_TRUE(wl.is_unarmoured(Item(0x33)));
  EXPECT_FALSE(wl.is_unarmoured(Item(0x30)));
}

TEST_F(ItemDataTest, CardLookup) {
  // An unknown name gives null, so the pointer is checked before its cost is read.
  ASSERT_NE(wl.get_card_info("Goblin Raider"), nullptr);
  EXPECT_EQ(wl.get_card_info("Goblin Raider")->cost, 2);
  EXPECT_EQ(wl.get_card_info("Nobody"), nullptr);
}

// Scripts may assign one store to another: the copy owns its definitions and has every table.
TEST_F(ItemDataTest, AssignmentCopiesEveryTableDeeply) {
  ItemData copy;
  copy = wl;
  // A copy of the text, taken before the definition is changed, since a reference could change
  // along with it.
  const std::string sword = wl.get_name(Item(0x10));
  // If the two stores shared their definitions, the new name would show up in the copy as well.
  wl.defs[0x10]->name = "changed";
  EXPECT_EQ(copy.get_name(Item(0x10)), sword);
  EXPECT_NE(copy.defs[0x10].get(), wl.defs[0x10].get());
  EXPECT_EQ(copy.defs.size(), wl.defs.size());
  EXPECT_EQ(copy.get_avg_wep_speed(), wl.get_avg_wep_speed());
  EXPECT_EQ(copy.material_names, wl.material_names);
  EXPECT_EQ(copy.mobnames, wl.mobnames);
  ASSERT_NE(copy.get_card_info("Goblin Raider"), nullptr);
  EXPECT_EQ(copy.get_card_info("Goblin Raider")->cost, 2);

  // Going through a reference assigns the store to itself. An assignment that emptied the target
  // before reading the source would lose the definitions here.
  ItemData& same = copy;
  copy = same;
  EXPECT_EQ(copy.get_name(Item(0x10)), sword);
}

}  // namespace
