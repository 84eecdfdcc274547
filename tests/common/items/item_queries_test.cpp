/*
 * Checks the free functions that read and change the bit fields of an item, and those that build
 * special items such as tokens, avatar scrolls, blueprints and treasure maps. Most cases need
 * nothing but the bits, while the last two tests also depend on item definitions or the shared
 * configuration. One rule runs through them: bit 27 is the curse on ordinary bases, but on a few
 * wide-modifier bases it is the modifier's top bit, so code that touches it must look at the base
 * first.
 */
#include "common/items/item_queries.h"

#include <gtest/gtest.h>

#include <set>

#include "common/config.h"
#include "item_fixture.h"
#include "platform/random.h"

namespace {

// Second row traced: 0x07F3A123 with ext 2 gives base 0x123, material 0x2A (A from code, 2 from
// ext), kind 3 and modifier 0x7F = 127. The wide bases are single codes and not a range, as 295
// and its neighbour 296 show.
TEST(ItemQueries, FieldsOfOrdinaryAndWideModifierBases) {
  struct Case {
    uint32_t code, ext;
    int base, material, kind, modifier;
    bool cursed;
  };
  const Case cases[] = {
      {0x00000000, 0, 0, 0, 0, 0, false},
      {0x07F3A123, 0x2, 0x123, 0x2A, 3, 127, false},
      {0x0FF3A123, 0x0, 0x123, 0x0A, 3, 127, true},  // bit 27 is the curse on ordinary bases
      {0x0FF0011E, 0x0, 286, 0, 0, 255, false},      // ...and modifier bit 7 on wide ones
      {0x08000000 | 295, 0, 295, 0, 0, 128, false},
      {0x08000000 | 1085, 0, 1085, 0, 0, 128, false},
      {0x08000000 | 1295, 0, 1295, 0, 0, 128, false},
      {0x08000000 | 1309, 0, 1309, 0, 0, 128, false},
      {0x08000000 | 1494, 0, 1494, 0, 0, 128, false},
      {0x08000000 | 296, 0, 296, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    Item item(static_cast<int32_t>(c.code), static_cast<int32_t>(c.ext));
    EXPECT_EQ(get_base_code(item), c.base) << std::hex << c.code;
    EXPECT_EQ(get_material(item), c.material) << std::hex << c.code;
    EXPECT_EQ(get_to_mod(item), c.kind) << std::hex << c.code;
    EXPECT_EQ(get_modifier(item), c.modifier) << std::hex << c.code;
    EXPECT_EQ(is_cursed(item), c.cursed) << std::hex << c.code;
  }
}

TEST(ItemQueries, FlagReaders) {
  Item item(0x100);
  EXPECT_FALSE(is_unidentified(item) || is_in_bank(item) || is_no_drop(item) || is_blessed(item));
  set_as_unidentified(item);
  EXPECT_TRUE(is_unidentified(item));
  identify(item);
  EXPECT_FALSE(is_unidentified(item));
  set_no_drop(item);
  EXPECT_TRUE(is_no_drop(item));
  // The bank functions return a changed copy, whereas the setters above change the item in place.
  EXPECT_TRUE(is_in_bank(put_in_bank(item)));
  EXPECT_FALSE(is_in_bank(item));  // a copy was changed
  EXPECT_FALSE(is_in_bank(remove_from_bank(put_in_bank(item))));
  EXPECT_TRUE(is_hidden(Item(0x10000 | 295)));
  EXPECT_FALSE(is_hidden(Item(296)));
  // The kind bits are the high digit of the tile number and the material bits the low one.
  EXPECT_EQ(get_tile_num(Item(0x00023000 | 366)), 2 * 16 + 3);
  EXPECT_EQ(mag_prop_to_stat(MP_INT_BONUS), 3);
  EXPECT_EQ(mag_prop_to_stat(MP_STR_BONUS), 1);
  EXPECT_EQ(mag_prop_to_stat(MP_DEX_BONUS), 2);
  // 0 means that the property maps to no stat.
  EXPECT_EQ(mag_prop_to_stat(MP_VIGOUR), 0);
}

// The edges tried put valid base codes in 1 to 511 and 1024 to 4095. 0x1000 has only a material
// bit, so its base is 0 and it fails.
TEST(ItemQueries, ItemCodeRanges) {
  for (int code : {0, 512, 1023, 0x1000}) EXPECT_FALSE(is_item_code(Item(code))) << code;
  for (int code : {1, 511, 1024, 4095}) EXPECT_TRUE(is_item_code(Item(code))) << code;
  EXPECT_TRUE(is_item_code(0x80000001u));  // flags do not count
}

TEST(ItemQueries, BlessingAndCurseLifecycle) {
  Item item(0x100);
  // The result says whether a curse stood in the way, so false means the blessing was set.
  EXPECT_FALSE(bless_item(item));
  EXPECT_TRUE(is_blessed(item));
  set_as_cursed(item);  // a blessed item only loses its blessing
  EXPECT_FALSE(is_blessed(item));
  EXPECT_FALSE(is_cursed(item));
  // This second call finds no blessing left, so it sets bits 27 and 29 together: a hidden curse,
  // which is why is_blessed must answer false although the blessing bit is on.
  set_as_cursed(item);
  EXPECT_TRUE(is_cursed(item));
  EXPECT_TRUE(curse_is_hidden(item));
  EXPECT_FALSE(is_blessed(item));
  EXPECT_TRUE(bless_item(item));  // refused on a cursed item
  EXPECT_TRUE(curse_is_hidden(item));
  // Refused, since clearing bit 29 on a cursed item would reveal the curse.
  EXPECT_FALSE(remove_blessing(item));
  EXPECT_TRUE(show_curse(item));
  EXPECT_TRUE(is_cursed(item));
  EXPECT_FALSE(curse_is_hidden(item));
  remove_curse(item);
  EXPECT_EQ(item, Item(0x100));
  EXPECT_FALSE(show_curse(item));

  set_visible_curse(item);
  EXPECT_TRUE(is_cursed(item));
  EXPECT_FALSE(curse_is_hidden(item));

  Item blessed(0x100);
  set_blessed_bit(blessed);
  EXPECT_TRUE(remove_blessing(blessed));
  EXPECT_EQ(blessed, Item(0x100));
}

TEST(ItemQueries, WideModifierBaseIsNeverCursed) {
  Item token(0x08000000 | 295);
  EXPECT_FALSE(is_cursed(token));
  // With bit 27 read as modifier, no curse blocks the blessing.
  EXPECT_FALSE(bless_item(token));
  EXPECT_NE(token.code & ITEM_BIT_BLESSED, 0u);
  remove_curse(token);  // nothing to remove: bit 27 is modifier here
  EXPECT_NE(token.code & ITEM_BIT_CURSED, 0u);
}

TEST(ItemQueries, MakeCode) {
  // Negative material and kind count as 0, so their sign bits cannot spill into other fields.
  Item a = make_code(10, -3, -1, 5);
  EXPECT_EQ(get_material(a), 0);
  EXPECT_EQ(get_to_mod(a), 0);
  EXPECT_EQ(get_modifier(a), 5);
  Item b = make_code(10, 0x35, 2, 200);
  EXPECT_EQ((b.code >> 12) & 0xF, 5u);
  EXPECT_EQ(b.ext, 3u);
  EXPECT_EQ((b.code >> 20) & 0xFF, 200u);
  EXPECT_TRUE(is_cursed(b));  // 200 reaches into the curse bit of an ordinary base
  EXPECT_TRUE(b.name.empty());
  EXPECT_EQ(make_code(0x123, 0, 0, 0), Item(0x123));
}

// Tokens share base 0x127, the material bits tell their sort and the modifier holds the number:
// 200 << 20 is 0x0C800000, so the kill token's number reaches bit 27 and still reads back as 200.
TEST(ItemQueries, TokenMakers) {
  struct Case {
    Item item;
    uint32_t code;
  };
  const Case cases[] = {
      {make_token(7), 0x20700127},
      {make_start_token(7), 0x20701127},
      {make_kill_token(200), 0x2C802127},
      {make_nopvp_token(), 0x20003127},
      {make_slaughter_token(1), 0x20104127},
      {make_saved_token(), 0x00005127},
      {make_life_token(), 0x10000179},
      {make_unbreakable_life_token(), 0x1000E179},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.item.code, c.code) << std::hex << c.code;
    EXPECT_EQ(c.item.ext, 0u);
  }
  EXPECT_EQ(get_modifier(make_kill_token(200)), 200);
  EXPECT_TRUE(is_hidden(make_token(1)));
  EXPECT_TRUE(is_no_drop(make_life_token()));
}

// The low 12 bits of the value go to code bits 12-23 and the rest to ext. The values tried include
// both signs, both extremes and 0x1000, the first that no longer fits in 12 bits.
TEST(ItemQueries, AvatarScrollRoundTripsEveryValue) {
  for (int32_t v : {0, 1, 0xABC, 0x1000, -1, -2, INT32_MIN, INT32_MAX, 0x12345678, -0x12345678}) {
    Item scroll = get_scroll_from_avatar(v);
    EXPECT_EQ(get_base_code(scroll), 1112);
    EXPECT_EQ(static_cast<int32_t>(get_avatar_from_scroll(scroll)), v) << v;
  }
  Item scroll = get_scroll_from_avatar(0x123);
  EXPECT_EQ(scroll.code, 0x11123458u);
  EXPECT_TRUE(is_no_drop(scroll));
  EXPECT_EQ(get_scroll_from_avatar(-1).ext, 0xFFFFFFFFu);  // the sign is kept
}

TEST(ItemQueries, BlueprintRoundTripDropsFlagsAndName) {
  Item product = make_code(0x456, 0x35, 2, 9);
  product.code |= ITEM_BIT_UNIDENTIFIED | ITEM_BIT_BLESSED;
  product.ext |= 0x7F000;  // dye beyond the 12 bits a blueprint keeps
  product.name = "Named";
  Item blueprint = wl.make_blueprint(product);
  EXPECT_EQ(get_base_code(blueprint), 1494);
  Item back = blueprint_product(blueprint);
  // Bits 0-26 come back, here 0x00925456; the unidentified and blessed flags lie above them.
  EXPECT_EQ(back.code, product.code & 0x07FFFFFFu);
  EXPECT_EQ(back.ext, product.ext & 0xFFFu);
  EXPECT_TRUE(back.name.empty());
}

TEST(ItemQueries, TrapFoundSetsModifierBitThree) {
  Item chest(0x123, 5);
  chest.name = "n";
  Item found = make_trap_found(chest);
  // 8 << 20 is 0x00800000. Equality covers all three fields, so this also shows that the chest's
  // ext and name are dropped.
  EXPECT_EQ(found, Item(0x00800123));
}

TEST(ItemQueries, TreasureMapLevels) {
  SavedRandomStream saved;
  platform::seed_random(12345);
  // The sets are sorted, so their first and last elements are the lowest and highest level drawn.
  // With 3000 draws from a fixed seed the extremes turn up, and the outcome is repeatable.
  std::set<int> seen_negative, seen_100;
  for (int i = 0; i < 3000; ++i) {
    seen_negative.insert(get_modifier(make_treasure_map(-5)));
    seen_100.insert(get_modifier(make_treasure_map(100)));
    EXPECT_EQ(make_treasure_map(0), Item(372));
    EXPECT_EQ(get_modifier(make_treasure_map(5)), 0);  // 5 * 14 / 100 is 0
  }
  EXPECT_EQ(*seen_negative.begin(), 0);
  EXPECT_EQ(*seen_negative.rbegin(), 11);
  EXPECT_EQ(*seen_100.rbegin(), 15);  // 13 + up to 2, capped
  EXPECT_EQ(get_base_code(make_treasure_map(40)), 372);
}

class ItemQueriesDefs : public ItemDefsTest {};

// The fallback applies when the material is read; the item's own bits stay 0.
TEST_F(ItemQueriesDefs, ArtifactOfMaterialZeroTakesItsDefinitionsMaterial) {
  EXPECT_EQ(get_material(Item(0x650)), 0x0E);        // Sword of Dawn, material e
  EXPECT_EQ(get_material(Item(0x1650)), 1);          // its own material wins
  EXPECT_EQ(get_material(Item(0x651)), 0);           // artifact without a material
  EXPECT_EQ(get_material(Item(0x10)), 0);            // not an artifact
  EXPECT_EQ(get_material(Item(0x6FF)), 0);           // undefined artifact
}

// The limits are hexadecimal text, the end is inclusive, and they are read again on each query, so
// changing the end to 154 takes effect at once.
TEST_F(ItemQueriesDefs, QuestItemRangeFollowsTheSharedConfiguration) {
  Item item(0x155);
  EXPECT_FALSE(is_quest_item(item));
  common_config.set("quest_item_start", "150");
  common_config.set("quest_item_end", "15f");
  EXPECT_TRUE(is_quest_item(item));
  // The no-drop bit is clear here: lying in the quest range is enough.
  EXPECT_TRUE(is_no_drop(item));
  EXPECT_TRUE(is_quest_item(Item(0x8000015f)));
  EXPECT_FALSE(is_quest_item(Item(0x160)));
  common_config.set("quest_item_end", "154");
  EXPECT_FALSE(is_quest_item(item));
}

}  // namespace
