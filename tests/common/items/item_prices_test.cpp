#include "common/items/item_prices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/items/item_queries.h"
#include "platform/random.h"
#include "tests/common/items/items2_fixture.h"

namespace {

class ItemPricesTest : public Items2Test {};

TEST_F(ItemPricesTest, PriceExamples) {
  struct Case {
    const char* what;
    Item item;
    int price;
    int sell;
  };
  const std::vector<Case> cases = {
      {"undefined", Item(0x0ff), -1, -1},
      {"plain", Item(0x010), 100, 10},
      {"material 11", make_code(0x010, MAT_VAMPYRIC, 0, 0), 180, 18},
      {"material 4 adds nothing", make_code(0x010, MAT_BRASS, 0, 0), 100, 10},
      {"weapon bonus", make_code(0x010, MAT_STEEL, MP_WEAPON_BONUS, 3), 389, 38},
      {"stat bonus", make_code(0x021, 0, MP_STR_BONUS, 2), 480, 48},
      {"vigour", make_code(0x021, 0, MP_VIGOUR, 2), 654, 65},
      {"nightvision", make_code(0x021, 0, MP_NIGHTVISION, 2), 1599, 159},
      {"leeching", make_code(0x010, 0, MP_LEECHING, 1), 522, 52},
      {"magic resistance", make_code(0x021, 0, MP_MAGIC_RESISTANCE, 1), 966, 96},
      {"kinds without worth", make_code(0x021, 0, MP_SKILL_BONUS, 9), 300, 30},
      {"unidentified: the definition's price only",
       with_bits(make_code(0x010, MAT_VAMPYRIC, MP_WEAPON_BONUS, 3), 1u << 31), 100, 10},
      {"worthless stays worthless", make_code(0x108, MAT_VAMPYRIC, MP_WEAPON_BONUS, 5), 0, 0},
      // A circle-0 spell makes the factor 0, which is ignored like any factor up to 1.
      {"enchanted, spell of circle 0", make_code(0x010, MAT_VAMPYRIC, MP_ENCHANTED, 5), 100, 10},
      {"cursed sells for a twentieth", with_bits(Item(0x033), 1u << 27), 105, 5},
      {"uncursed sells for a tenth", Item(0x033), 105, 10},
      {"scroll of an unknown spell", make_code(0x11e, MAT_VAMPYRIC, 0, 40), 100, 10},
      {"spell carriers need no definition", Item(0x51d), 100, 10},
      {"unidentified artifact: its own price", with_bits(Item(0x600), 1u << 31), 0, 0},
      // Ring with kind 8 value 30; spell 30 has circle 0 here, so the ring's plain price.
      {"artifact priced by its effects", Item(0x601), 300, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wl.get_price(c.item), c.price);
    EXPECT_EQ(wl.get_buy_price(c.item), c.price);
    EXPECT_EQ(wl.get_sell_price(c.item), c.sell);
  }
}

TEST_F(ItemPricesTest, ArtifactIsWorthTheItemsCarryingItsEffects) {
  // Sting: parent long sword, material adamantium (0x0e), effects (1, 2) and (5, 1).
  const int part1 = wl.get_price(make_code(0x010, MAT_ADAMANTIUM, MP_WEAPON_BONUS, 2));
  const int part2 = wl.get_price(make_code(0x010, MAT_ADAMANTIUM, MP_VIGOUR, 1));
  EXPECT_EQ(part1, 428);
  EXPECT_EQ(part2, 498);
  EXPECT_EQ(wl.get_price(Item(0x600)), part1 + part2);
  // The item's own material replaces the definition's.
  EXPECT_EQ(wl.get_price(make_code(0x600, MAT_STEEL, 0, 0)),
            wl.get_price(make_code(0x010, MAT_STEEL, MP_WEAPON_BONUS, 2)) +
                wl.get_price(make_code(0x010, MAT_STEEL, MP_VIGOUR, 1)));

  // An artifact without effects is worth nothing.
  wl.defs[0x600]->effect_kinds.clear();
  wl.defs[0x600]->effect_values.clear();
  EXPECT_EQ(wl.get_price(Item(0x600)), 0);
}

TEST_F(ItemPricesTest, ArtifactsPricedThroughEachOtherDoNotLoopForever) {
  // Data files can make two artifacts each other's parent; pricing must still end.
  wl.defs[0x600]->parent_code = 0x601;
  wl.defs[0x601]->parent_code = 0x600;
  wl.defs[0x601]->effect_kinds = {MP_VIGOUR};
  wl.defs[0x601]->effect_values = {1};
  EXPECT_GE(wl.get_price(Item(0x600)), 0);
}

TEST_F(ItemPricesTest, RandomWeaponArmourAndJewellery) {
  platform::seed_random(7);
  for (int i = 0; i < 50; ++i) {
    Item w = wl.get_rand_weapon_armour();
    ASSERT_TRUE(w == 0x010 || w == 0x011 || w == 0x020) << w.str();
    Item j = wl.get_rand_jewellry();
    ASSERT_TRUE(j == 0x021 || j == 0x022) << j.str();
  }
  // Without any priced amulet or ring the pick gives up with the code word -1.
  wl.defs[0x021]->price = 0;
  wl.defs[0x022].reset();
  EXPECT_EQ(wl.get_rand_jewellry(), Item(-1));
  wl.defs[0x010].reset();
  wl.defs[0x011].reset();
  wl.defs[0x020].reset();
  EXPECT_EQ(wl.get_rand_weapon_armour(), Item(-1));
}

TEST_F(ItemPricesTest, RandomItemByMerchant) {
  // Fill every free code a draw can reach with wares of merchant 'q', every other one
  // worthless, so that each draw tests the rule.
  for (int base = 1; base < 1536; ++base) {
    if (wl.defs[base]) continue;
    wl.defs[base] = std::make_unique<item_def_struct>(base, "ware", 'x');
    wl.defs[base]->merch = 'q';
    wl.defs[base]->price = base % 2;
  }
  platform::seed_random(11);
  for (int i = 0; i < 50; ++i) {
    Item item = wl.get_rand_item_by_merchant('q');
    ASSERT_EQ(wl.get_merch(item), 'q') << item.str();
    ASSERT_GE(wl.get_price(item), 1) << item.str();
    ASSERT_TRUE(item.ext == 0 && item.name.empty() && item.code < 1536) << item.str();
  }
  EXPECT_EQ(wl.get_rand_item_by_merchant('z'), Item());
}

TEST_F(ItemPricesTest, RandomArtifacts) {
  for (int base = 0x600; base <= 0x7ff; ++base) {
    wl.defs[base] = std::make_unique<item_def_struct>(base, "relic", 'x');
    wl.defs[base]->rarity = 0;
  }
  platform::seed_random(3);
  // Rarity 0 is never drawn; rarity 4 only by the exact rarity.
  EXPECT_EQ(wl.get_rand_artifact(), Item());
  EXPECT_EQ(wl.get_artifact_by_rarity(4), Item());
  Item zero = wl.get_artifact_by_rarity(0);
  EXPECT_TRUE(wl.is_artifact(zero) && zero.ext == 0 && zero.name.empty()) << zero.str();

  for (int base = 0x600; base <= 0x7ff; ++base) wl.defs[base]->rarity = 10;
  Item any = wl.get_rand_artifact();
  EXPECT_TRUE(wl.is_artifact(any)) << any.str();
  EXPECT_TRUE(get_material(any) == 0 && get_to_mod(any) == 0 && get_modifier(any) == 0);
}

TEST_F(ItemPricesTest, RandomSpellOffItemNeedsAValidSpell) {
  // No spell table is loaded here, so no spell number is valid.
  EXPECT_EQ(wl.get_rand_spell_off_item(make_code(0x010, 0, MP_ENCHANTED, 5)), -1);
  EXPECT_EQ(wl.get_rand_spell_off_item(Item(0x601)), -1);
  EXPECT_EQ(wl.get_rand_spell_off_item(Item(0x010)), -1);
  EXPECT_EQ(wl.get_rand_spell_off_item(Item(0x7f0)), -1);  // undefined artifact
}

TEST_F(ItemPricesTest, SpellsSetThePriceOfSpellCarriers) {
  TwoSpells two_spells;
  // 100 + trunc(25 * 2^1.8), whatever the material.
  EXPECT_EQ(wl.get_price(make_code(0x11e, MAT_VAMPYRIC, 0, 2)), 187);
  EXPECT_EQ(wl.get_price(make_code(0x51d, 0, 0, 2)), 187);
  EXPECT_EQ(wl.get_price(make_code(0x11e, 0, 0, 30)), 100);
  // Enchanted with a circle-2 spell: the factor becomes 15 * 2 * 1.0.
  EXPECT_EQ(wl.get_price(make_code(0x010, 0, MP_ENCHANTED, 2)), 3000);
  EXPECT_EQ(wl.get_sell_price(make_code(0x010, 0, MP_ENCHANTED, 2)), 300);

  EXPECT_EQ(wl.get_rand_spell_off_item(make_code(0x010, 0, MP_ENCHANTED, 30)), 30);
  EXPECT_EQ(wl.get_rand_spell_off_item(make_code(0x010, 0, MP_ENCHANTED, 31)), -1);
  EXPECT_EQ(wl.get_rand_spell_off_item(make_code(0x010, 0, MP_VIGOUR, 2)), -1);
  // The artifact's one kind-8 effect is drawn (it is in the collection twice).
  EXPECT_EQ(wl.get_rand_spell_off_item(Item(0x601)), 30);
  // With its own kind 8 as well, either spell can come out.
  const Item both = make_code(0x601, 0, MP_ENCHANTED, 2);
  platform::seed_random(5);
  bool seen2 = false, seen30 = false;
  for (int i = 0; i < 200; ++i) {
    int spell = wl.get_rand_spell_off_item(both);
    ASSERT_TRUE(spell == 2 || spell == 30) << spell;
    (spell == 2 ? seen2 : seen30) = true;
  }
  EXPECT_TRUE(seen2 && seen30);
}

}  // namespace
