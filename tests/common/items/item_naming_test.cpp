/*
 * Pins the exact text that the shared item table wl builds for an item, from plain, full, medium
 * and short names to the words for materials, creatures, tiles and spells. The tests pack base
 * code, material, property and modifier into an Item, set further flag or ext bits by hand, and
 * compare the returned strings character by character, spaces included. Names that depend on
 * tiles, skills or spells need those tables filled first; without them a spell reads as invalid.
 * The tile and skill tables are shared, so the test that changes them puts them back at its end.
 */
#include "common/items/item_naming.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/data/skills_classes.h"
#include "common/data/tiles.h"
#include "common/items/item_queries.h"
#include "tests/common/items/items2_fixture.h"

namespace {

class ItemNamingTest : public Items2Test {};

// ORs the bits in, so a material or super material already held in ext stays. The item is a copy,
// and the caller's own is untouched.
Item with_ext(Item item, uint32_t ext) {
  item.ext |= ext;
  return item;
}

// Writes the field directly, without the character replacement that setName does, so a name must
// be given as it is stored, with underscores.
Item named(Item item, const char* name) {
  item.name = name;
  return item;
}

// A creature-carrying item: the creature code sits in code bits 12-23.
Item carrying(int base, int creature, int modifier = 0) {
  Item item(base);
  item.code |= static_cast<uint32_t>(creature) << 12;
  // The modifier starts at bit 20, inside the creature field, so only multiples of 16 leave the
  // creature code alone: 32 sets bit 25 (roasted), and 48 sets bits 24 and 25, where the charred
  // wording wins.
  item.code |= static_cast<uint32_t>(modifier) << 20;
  return item;
}

// One item with its three expected names: plain from get_name, full from get_full_name without a
// capital, medium from get_med_name with details.
struct NameCase {
  const char* what;
  Item item;
  const char* plain;
  const char* full;
  const char* medium;  // detailed
};

TEST_F(ItemNamingTest, PlainFullAndMediumNames) {
  const Item sword(0x010);
  // Packs to code 0x311010: base 0x010, material 1, kind 1, modifier 3.
  const Item steel_sword_3 = make_code(0x010, MAT_STEEL, MP_WEAPON_BONUS, 3);
  const Item blueprint = wl.make_blueprint(steel_sword_3);
  Item magic_steel_sword = make_code(0x010, MAT_STEEL, 0, 0);
  // The super material has its own bits in ext, so it joins the steel instead of replacing it.
  magic_steel_sword.setSuperMat(SMAT_MR);
  Item nv_ring(0x021);
  nv_ring.setSuperMat(SMAT_NV);
  // Material 0xFF fills all eight material bits, four in code and four in ext, and must add no
  // word of its own.
  Item super_only = make_code(0x021, 0xFF, 0, 0);
  super_only.setSuperMat(SMAT_NV);

  // Bit 27 alone is a visible curse, bit 29 alone a blessing, and both together a curse the name
  // must not give away. Bit 31 hides material, bonus and the name of a special definition, which
  // falls back to its ordinary type, but a visible curse and a personal name still show. The
  // medium form leaves out all of these flags and writes the bonus as +3 where the full form has +
  // 3.
  const std::vector<NameCase> cases = {
      {"undefined", Item(0x0ff), "unknown item", "unknown item", "unknown item"},
      {"plain weapon", sword, "long sword", "long sword", "long sword"},
      {"weapon bonus", steel_sword_3, "long sword", "steel long sword + 3", "steel long sword +3"},
      {"armour word of its own", make_code(0x020, MAT_IRON, MP_ARMOUR_BONUS, 2), "chain mail",
       "iron-banded chain mail + 2", "iron chain mail +2"},
      {"armour falls back to the general word", make_code(0x020, MAT_STEEL, 0, 0), "chain mail",
       "steel chain mail", "steel chain mail"},
      {"stat-like property", make_code(0x021, 0, MP_VIGOUR, 2), "ring", "ring of vigour + 2",
       "ring of vigour +2"},
      {"property without modifier", make_code(0x021, 0, MP_NIGHTVISION, 0), "ring",
       "ring of nightvision", "ring of nightvision "},  // the medium form is not trimmed
      {"status", make_code(0x021, 0, MP_HEALTH_STATUS, 2), "ring", "ring of blindness",
       "ring of blindness"},
      {"inflicted status", make_code(0x010, 0, MP_INFLICT_STATUS, 62), "long sword",
       "long sword of ascendance", "long sword of ascendance"},
      {"misc prefix", make_code(0x021, 0, MP_MISC, 3), "ring", "greater ring", "greater ring"},
      {"misc without prefix word", make_code(0x021, 0, MP_MISC, 8), "ring", "ring", "ring"},
      {"rock never gets magic words", make_code(0x108, 0, MP_MISC, 3), "rock", "rock", "rock"},
      {"enchanted, spell unknown", make_code(0x010, 0, MP_ENCHANTED, 5), "long sword",
       "Enchanted long sword (invalid)", "long sword (INVALID)"},
      {"super material over material", magic_steel_sword, "long sword",
       "magic resistant steel long sword", "MR stee long sword"},
      {"super material alone", nv_ring, "ring", "nightvision ring", "nightvision ring"},
      {"material 255 leaves the super word", super_only, "ring", "nightvision ring",
       "nightvision ring"},
      {"visible curse", with_bits(sword, 1u << 27), "long sword", "cursed long sword",
       "long sword"},
      {"hidden curse", with_bits(sword, (1u << 27) | (1u << 29)), "long sword", "long sword",
       "long sword"},
      {"blessed", with_bits(sword, 1u << 29), "long sword", "blessed long sword", "long sword"},
      {"unidentified", with_bits(steel_sword_3, 1u << 31), "long sword",
       "long sword (unidentified)", "long sword"},
      {"cursed and unidentified", with_bits(sword, (1u << 27) | (1u << 31)), "long sword",
       "cursed long sword (unidentified)", "long sword"},
      {"named definition", Item(0x150), "Faithful", "Faithful", "Faithful"},
      {"named definition unidentified", with_bits(make_code(0x150, MAT_STEEL, 0, 0), 1u << 31),
       "long sword", "long sword (unidentified)", "long sword"},
      {"named definition blessed", with_bits(Item(0x150), 1u << 29), "Faithful",
       "blessed Faithful", "Faithful"},
      {"personal name", named(make_code(0x010, MAT_STEEL, MP_WEAPON_BONUS, 3), "My_Blade"),
       "My Blade", "My Blade (steel)", "My Blade"},
      {"personal name unidentified", with_bits(named(sword, "My_Blade"), 1u << 31), "My Blade",
       "My Blade (unidentified)", "My Blade"},
      {"artifact takes its definition's material", Item(0x600), "Sting", "Sting (adamant)",
       "Sting (adamant)"},
      {"artifact unidentified", with_bits(Item(0x600), 1u << 31), "long sword",
       "long sword (unidentified)", "long sword"},
      {"card", named(Item(0x811), "Fire_Drake"), "Fire Drake", "Fire Drake (card)", "Fire Drake"},
      // Tokens carry bit 29 and a wide modifier: never cursed, so they read as blessed.
      {"token", make_token(3), "token", "blessed token", "token"},
      {"token whose number reaches bit 27", make_token(200), "token", "blessed token", "token"},
      {"saved token", make_saved_token(), "token", "token", "token"},
      {"scroll, spell unknown", Item(0x11e), "scroll", "scroll (invalid)", "scroll (INVALID)"},
      {"blueprint", blueprint, "blueprint", "blueprint (steel long sword + 3)",
       "blueprint (steel long sword +3)"},
      {"blueprint of nothing known", with_ext(Item(0x5d6), 0x0ff), "blueprint", "blueprint (?\?\?)",
       "blueprint (?\?\?)"},
      {"corpse", carrying(0x535, 5), "corpse", "corpse (goblin)", "corpse (goblin)"},
      {"corpse of a pair", with_ext(carrying(0x535, 5), 0x4000 | 7), "corpse",
       "corpse (orc goblin)", "corpse (orc goblin)"},
      {"head", with_ext(carrying(0x535, 5), 0x8000 | 9), "corpse", "corpse (goblin+head)",
       "corpse (goblin+head)"},
      {"creature code naming an item", carrying(0x535, 0x030), "corpse", "corpse (potion)",
       "corpse (potion)"},
      {"creature code naming nothing", carrying(0x535, 0x0ff), "corpse", "corpse (?\?\?)",
       "corpse (?\?\?)"},
      {"charred wins over roasted", carrying(0x536, 5, 48), "meat", "charred goblin",
       "charred goblin"},
      {"roasted", carrying(0x536, 5, 32), "meat", "roasted goblin", "roasted goblin"},
      {"avatar scroll", get_scroll_from_avatar(7), "avatar scroll", "avatar scroll (orc)",
       "avatar scroll (orc)"},
      {"treasure map", make_code(0x174, 0, 0, 5), "treasure map", "treasure map (level 5)",
       "treasure map (lvl 5)"},
      {"cut gem", make_code(0x10f, 0, 0, 26), "gem", "gem (cut=1a)", "gem (cut=1a)"},
      {"short name only", Item(0x5b5), "strange device", "dev", "dev"},
      {"key ring", make_code(0x5bb, 0, 0, 1), "key ring", "key ring (gkey)", "key ring (gkey)"},
      {"key ring, other key", make_code(0x5bb, 0, 0, 2), "key ring", "key ring (rkey)",
       "key ring (rkey)"},
      {"numbered", make_code(0x80b, 0, 0, 4), "counter", "cnt (4)", "cnt (4)"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wl.get_name(c.item), c.plain);
    EXPECT_EQ(wl.get_full_name(c.item, false), c.full);
    // The second argument asks for details such as bonus, property and spell.
    EXPECT_EQ(wl.get_med_name(c.item, true), c.medium);
  }
}

TEST_F(ItemNamingTest, MediumNameAbbreviatesPastTwentyTwoCharacters) {
  const Item vampyric = make_code(0x011, MAT_VAMPYRIC, MP_WEAPON_BONUS, 3);
  // The written-out form "vampyric bastard sword +3" has 25 characters.
  EXPECT_EQ(wl.get_med_name(vampyric, true), "vamp bastard sword +3");
  // Without the bonus the name is 8 + 1 + 13 = 22 characters, just within the limit, so the
  // material word stays whole.
  EXPECT_EQ(wl.get_med_name(vampyric, false), "vampyric bastard sword");
  // 22 characters exactly stays written out.
  const Item vampyric_sword = make_code(0x010, MAT_VAMPYRIC, MP_WEAPON_BONUS, 3);
  EXPECT_EQ(wl.get_med_name(vampyric_sword, true), "vampyric long sword +3");
  // Properties with a short word.
  const Item vigour = make_code(0x011, MAT_ADAMANTIUM, MP_VIGOUR, 4);
  EXPECT_EQ(wl.get_med_name(vigour, false), "adamant bastard sword");
  // Written out this would be 34 characters. The shortened form still has 25, so 22 is where
  // abbreviation starts and not a maximum length.
  EXPECT_EQ(wl.get_med_name(vigour, true), "adam bastard sword vig +4");
  EXPECT_EQ(wl.get_full_name(vigour, true), "Adamant bastard sword of vigour + 4");
}

// A personal name loses its outer underscores and takes precedence over the definition's short
// name. An unidentified special item answers with its ordinary type here too.
TEST_F(ItemNamingTest, ShortNamesArticlesAndCapitals) {
  struct Case {
    Item item;
    const char* short_name;
    const char* article;
  };
  const std::vector<Case> cases = {
      {Item(0x0ff), "unknown", "an"},
      {Item(0x010), "long sword", "a"},
      {Item(0x022), "amulet", "an"},      // the definition's own article
      {Item(0x031), "boots", "a"},        // name:article from the misc file
      {Item(0x032), "orb", "an"},         // by the first letter
      {Item(0x030), "potion", "a"},       // short name "x" means none
      {with_bits(Item(0x150), 1u << 31), "long sword", "a"},
      {named(Item(0x032), "__Eye_"), "Eye", "an"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.str());
    EXPECT_EQ(wl.get_short_name(c.item), c.short_name);
    EXPECT_EQ(wl.get_article(c.item), c.article);
  }
  // The capital goes to the first letter of the finished text, here the blessing and not the
  // item's own word.
  EXPECT_EQ(wl.get_full_name(with_bits(Item(0x010), 1u << 29), true), "Blessed long sword");
  EXPECT_EQ(wl.get_full_name(Item(0x150), true), "Faithful");
  // The text for an undefined item stays in lower case even when a capital is asked for.
  EXPECT_EQ(wl.get_full_name(Item(0x0ff), true), "unknown item");
}

// The word depends on the kind of item as well as the material: the same adamantium is "adamant"
// on a sword and "adamantium" on chain mail. An artifact with no material of its own uses its
// definition's.
TEST_F(ItemNamingTest, MaterialWords) {
  Item nv_ring(0x021);
  nv_ring.setSuperMat(SMAT_NV);
  Item mr_sword = make_code(0x010, MAT_STEEL, 0, 0);
  mr_sword.setSuperMat(SMAT_MR);
  struct Case {
    Item item;
    const char* name;
    const char* short_name;
  };
  // Short words here are the first four letters, except MR. The space that joins the super word to
  // the material remains when no material follows, hence "nigh " with a space at its end.
  const std::vector<Case> cases = {
      {Item(0x010), "", ""},
      {make_code(0x010, MAT_COPPER, 0, 0), "copper", "copp"},
      {make_code(0x010, MAT_ADAMANTIUM, 0, 0), "adamant", "adam"},
      {make_code(0x020, MAT_IRON, 0, 0), "iron-banded", "iron"},
      {make_code(0x020, MAT_ADAMANTIUM, 0, 0), "adamantium", "adam"},
      {make_code(0x010, 0x55, 0, 0), "", ""},  // no word for this material
      {mr_sword, "magic resistant steel", "MR stee"},
      {nv_ring, "nightvision", "nigh "},
      {Item(0x600), "adamant", "adam"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.str());
    EXPECT_EQ(wl.get_material_name(c.item), c.name);
    EXPECT_EQ(wl.get_short_material_name(c.item), c.short_name);
  }
  EXPECT_EQ(wl.get_super_material_name(SMAT_MR), "magic resistant");
  EXPECT_EQ(wl.get_short_super_material_name(SMAT_MR), "MR");
  EXPECT_EQ(wl.get_short_super_material_name(SMAT_NV), "nigh");
  EXPECT_EQ(wl.get_super_material_name(0), "");
  // 208 is 0xD0, which fits the super material bits 4-7 but has no word, so the result is empty
  // just as for 0.
  EXPECT_EQ(wl.get_super_material_name(208), "");
}

// Ext bit 0x4000 marks a pair, whose second creature is given in the low ext bits and named first;
// bit 0x8000 marks a head.
TEST_F(ItemNamingTest, ItemMobNames) {
  EXPECT_EQ(wl.get_item_mob_name(carrying(0x535, 5)), "goblin");
  EXPECT_EQ(wl.get_item_mob_name(with_ext(carrying(0x535, 5), 0x4000 | 0x8000 | 9)),
            "goblin+head");  // the second creature is unknown, so the head marker shows
  // Both markers are set, but creature 7 is known, so the pair is named and the head left out.
  EXPECT_EQ(wl.get_item_mob_name(with_ext(carrying(0x535, 5), 0x4000 | 0x8000 | 7)),
            "orc goblin");
  // The backslashes keep the question marks from forming a trigraph; in the table above, two of
  // them before a closing parenthesis would become a bracket where trigraphs are honoured.
  EXPECT_EQ(wl.get_item_mob_name(carrying(0x535, 0x0ff)), "?\?\?");
}

TEST_F(ItemNamingTest, ItemsCarryingTilesAndSkills) {
  // Tile 37 (kind 2, material 5), tile 38 and tile 200 are defined; 39 is not.
  tiledata.map_tiles[37].gfx_tile = 1;
  tiledata.map_tiles[37].desc = "a stone floor";
  tiledata.map_tiles[37].desc_details = "cracked";
  tiledata.map_tiles[38].gfx_tile = 1;
  tiledata.map_tiles[38].desc = "an old wall";
  tiledata.map_tiles[200].gfx_tile = 1;
  tiledata.map_tiles[200].desc = "a Mossy rock";
  skill_struct swords;
  swords.name = "swords";
  swords.id = 7;
  // Items refer to this skill by its id, 7, carried in their modifier.
  sc.skills.push_back(swords);

  // The tile number is kind * 16 + material, so 2 * 16 + 5 = 37. The name drops the leading
  // article and adds the details after a colon.
  const Item floor = make_code(0x16e, 5, 2, 0);
  EXPECT_EQ(wl.make_tile_name(floor), "stone floor: cracked");
  EXPECT_EQ(wl.get_full_name(floor, false), "tile sample (stone floor: cracked)");
  EXPECT_EQ(wl.get_med_name(floor, true), "tile sample (stone floor: cracked)");
  EXPECT_EQ(wl.make_tile_name(make_code(0x16e, 6, 2, 0)), "old wall");
  EXPECT_EQ(wl.make_tile_name(make_code(0x16e, 7, 2, 0)), "unknown tile");

  // The tile description alone, as written, whatever the flags.
  Item rock = make_code(0x43d, 0, 0, 200);
  EXPECT_FALSE(is_cursed(rock));
  EXPECT_EQ(wl.get_full_name(rock, true), "a Mossy rock");

  EXPECT_EQ(wl.get_med_name(make_code(0x140, 0, 0, 7), true), "train swords");
  EXPECT_EQ(wl.get_med_name(make_code(0x144, 0, 0, 7), true), "untrain swords");
  // No skill has id 8, so the name ends after the verb and its space.
  EXPECT_EQ(wl.get_med_name(make_code(0x140, 0, 0, 8), true), "train ");

  // Percentage in code bits 12-19: material 5 and kind 2 make 0x25.
  const Item filled = make_code(0x80a, 5, 2, 7);
  EXPECT_EQ(wl.get_full_name(filled, false), "sgem (swords 37%)");
  EXPECT_EQ(wl.get_med_name(filled, false), "sgem (swords 37%)");
  // With 0 in the percentage bits the skill is not named, although the modifier still holds 7.
  EXPECT_EQ(wl.get_full_name(make_code(0x80a, 0, 0, 7), false), "sgem (EMPTY)");

  // The checks above are EXPECTs, so a failed one still reaches this clean-up; an ASSERT would
  // return before it and leave the shared tables changed.
  sc.skills.pop_back();
  for (int n : {37, 38, 200}) tiledata.map_tiles[n] = map_tile_struct();
}

TEST_F(ItemNamingTest, SpellNames) {
  // Makes spell numbers 2 and 30 known, so the same kinds of item that read as invalid in the
  // large table now get a spell name.
  TwoSpells two_spells;
  const Item enchanted = make_code(0x010, 0, MP_ENCHANTED, 2);
  EXPECT_EQ(wl.get_full_name(enchanted, false), "Enchanted long sword (Fire Ball)");
  // The medium form uses the spell's other, upper-case name in parentheses, while the "learn"
  // items below use the full one.
  EXPECT_EQ(wl.get_med_name(enchanted, true), "long sword (FIREBALL)");
  EXPECT_EQ(wl.get_med_name(enchanted, false), "long sword");
  EXPECT_EQ(wl.get_full_name(make_code(0x11e, 0, 0, 2), false), "scroll (Fire Ball)");
  EXPECT_EQ(wl.get_med_name(make_code(0x11e, 0, 0, 2), true), "scroll (FIREBALL)");
  EXPECT_EQ(wl.get_med_name(make_code(0x51d, 0, 0, 2), true), "learn Fire Ball");
  EXPECT_EQ(wl.get_med_name(make_code(0x51d, 0, 0, 30), true), "learn glow");
}

}  // namespace
