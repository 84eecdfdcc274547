/*
 * Checks what wl.reload() leaves in the global stores after reading the small fixture set: item
 * definitions by code, then materials, creature names and cards. The fixture has loaded everything
 * before a test body starts, so the tests look entries up and compare fields; among the fixture
 * tests only the tile one reloads, after changing its input. Good lines are set against malformed
 * ones, which must leave their slot empty and the lines around them intact. The last test does
 * without the fixture and reloads with no files to read.
 */
#include "common/items/item_files.h"

#include <gtest/gtest.h>

#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "item_fixture.h"
#include "tests/common/temp_dir.h"

namespace {

class ItemFilesTest : public ItemDefsTest {
 protected:
  // Throws on an empty slot, so a definition that did not load fails the one test through gtest
  // instead of being read through a null pointer. The index is not range-checked: the code has to
  // lie inside wl.defs.
  const item_def_struct& def(int code) {
    const item_def_struct* d = wl.defs[static_cast<size_t>(code)].get();
    if (!d) throw std::runtime_error("no definition");
    return *d;
  }
  bool defined(int code) { return wl.defs[static_cast<size_t>(code)] != nullptr; }
};

TEST_F(ItemFilesTest, NothingIsAlwaysDefined) {
  EXPECT_EQ(def(0).name, "NOTHING");
  EXPECT_EQ(def(0).typ, '0');
}

TEST_F(ItemFilesTest, Weapons) {
  const item_def_struct& sword = def(0x10);
  EXPECT_EQ(sword.typ, 'W');
  EXPECT_EQ(sword.name, "long sword");
  EXPECT_EQ(sword.weapon_type, 'm');
  EXPECT_EQ(sword.damage_type, 's');
  EXPECT_EQ(sword.material_class, 'm');
  EXPECT_EQ(sword.no_dice, 2);
  EXPECT_EQ(sword.no_sides, 6);
  EXPECT_EQ(sword.no_hands, 1);
  EXPECT_EQ(sword.price, 100);
  EXPECT_EQ(sword.merch, 'w');
  EXPECT_FLOAT_EQ(sword.weight, 3.5f);
  EXPECT_FLOAT_EQ(sword.speed, 2.0f);
  EXPECT_EQ(sword.ammo_type, 0);
  EXPECT_EQ(sword.pic_index, 4);
  EXPECT_EQ(sword.skill, 0);  // "long blades", underscores read as blanks
  const item_def_struct& bow = def(0x11);  // tab-separated line
  EXPECT_EQ(bow.name, "short bow");
  // The ammunition code is kept as read, although 0x12 itself ends up without a definition.
  EXPECT_EQ(bow.ammo_type, 0x12);
  EXPECT_FALSE(defined(0x12));  // 15 of 16 fields
  EXPECT_FALSE(defined(0x13));  // a letter field of two letters
  // A line far beyond 899 characters loads; its name is cut to 51 characters.
  ASSERT_TRUE(defined(0x14));
  // Ten times "very " makes 50 characters, so the cut at 51 leaves one letter of the next word.
  EXPECT_EQ(def(0x14).name, "very very very very very very very very very very v");
  EXPECT_EQ(def(0x14).pic_index, 1);
  EXPECT_FLOAT_EQ(wl.avg_wep_speed, 2.5f);
}

TEST_F(ItemFilesTest, ClassLettersSetEveryClassOfThatLetter) {
  // Classes: 0 Warrior w, 1 Fighter f, 2 Ranger r, 3 Acolyte a, 4 Warlock w.
  EXPECT_EQ(def(0x10).classes, (std::vector<bool>{true, true, false, false, true}));  // "wf"
  // The position in the vector is the class number: "r" belongs to class 2 alone, while "wf" above
  // sets 0 and 4 through w and 1 through f.
  EXPECT_EQ(def(0x11).classes, (std::vector<bool>{false, false, true, false, false}));  // "r"
  EXPECT_EQ(def(0x31).classes, (std::vector<bool>{false, false, false, true, false}));  // "a"
  EXPECT_EQ(def(0x40).classes, (std::vector<bool>(5, true)));  // misc items: every class
  EXPECT_EQ(def(0x650).classes, def(0x10).classes);  // empty column: the parent's classes
  // Without the f, Fighter stays false, but the single w still reaches both Warrior and Warlock.
  EXPECT_EQ(def(0x170).classes, (std::vector<bool>{true, false, false, false, true}));  // "w"
}

TEST_F(ItemFilesTest, LaterFilesReplaceEarlierDefinitions) {
  EXPECT_EQ(def(0x20).name, "pair of boots");  // weapons.txt defined it first
  // The type changes along with the name, so the later line does not merely rename the weapon.
  EXPECT_EQ(def(0x20).typ, 'b');
  // The slot itself exists, since named items go up to 0x651, so this checks that it was left
  // empty.
  EXPECT_FALSE(defined(0x200));  // 512 is no item code
}

TEST_F(ItemFilesTest, Wearables) {
  const item_def_struct& plate = def(0x31);
  EXPECT_EQ(plate.name, "plate mail");
  EXPECT_EQ(plate.article, "a");
  EXPECT_EQ(plate.typ, 'a');
  EXPECT_FLOAT_EQ(plate.ac, 8);
  EXPECT_EQ(plate.price, 500);
  EXPECT_EQ(plate.grade, 'h');
  EXPECT_EQ(plate.material_class, 'm');
  EXPECT_FLOAT_EQ(plate.weight, 20);
  EXPECT_EQ(plate.pic_index, 7);
  EXPECT_EQ(def(0x38).article, "an");
}

TEST_F(ItemFilesTest, MiscOtherAndFood) {
  const item_def_struct& boots = def(0x20);
  EXPECT_EQ(boots.article, "a");
  EXPECT_EQ(boots.short_name, "");  // "x" means none
  EXPECT_EQ(boots.price, 15);
  EXPECT_EQ(boots.merch, 'a');
  EXPECT_EQ(boots.usability, 'n');
  const item_def_struct& torch = def(0x40);
  EXPECT_EQ(torch.short_name, "trch");
  EXPECT_EQ(torch.light, 3);
  EXPECT_EQ(torch.desc, "A stick that burns");
  EXPECT_EQ(def(0x41).desc, "");
  EXPECT_EQ(def(0x43).name, "oil flask");
  EXPECT_EQ(def(0x43).article, "an old");
  EXPECT_EQ(def(0x42).usability, 'n');  // a Windows line end is not part of the field
  EXPECT_EQ(def(0x50).usability, 'r');  // other.txt

  const item_def_struct& lamb = def(0x61);
  EXPECT_EQ(lamb.typ, 'F');
  EXPECT_EQ(lamb.name, "leg of lamb");
  EXPECT_EQ(lamb.article, "a");
  EXPECT_EQ(lamb.diet_type, 'c');
  EXPECT_EQ(lamb.nutrition, 300);
  EXPECT_EQ(lamb.light, 0);
  EXPECT_EQ(lamb.desc, "Still warm");
  EXPECT_EQ(def(0x60).nutrition, 100);
  // An empty description does not stop a food line from loading, whereas the short line of 0x62
  // below is refused.
  EXPECT_EQ(def(0x60).desc, "");
  EXPECT_FALSE(defined(0x62));  // 7 of 8 fields
}

TEST_F(ItemFilesTest, NamedItems) {
  // A named item is built on a parent definition, here the long sword 0x10: dice, speed and
  // classes come from the parent, while name, material, effects and rarity are its own.
  const item_def_struct& dawn = def(0x650);
  EXPECT_TRUE(dawn.named);
  EXPECT_EQ(dawn.name, "Sword of Dawn");
  EXPECT_EQ(dawn.typ, 'W');
  EXPECT_EQ(dawn.parent_code, 0x10);
  EXPECT_EQ(dawn.price, 0);
  EXPECT_EQ(dawn.merch, 'w');  // an artifact keeps its parent's merchant
  EXPECT_EQ(dawn.material, 0x0E);
  // Kinds and values are parallel lists: kind 8 has value 12 and kind 1 has value 3. The order
  // matters to the comparison.
  EXPECT_EQ(dawn.effect_kinds, (std::vector<int>{8, 1}));
  EXPECT_EQ(dawn.effect_values, (std::vector<int>{12, 3}));
  EXPECT_EQ(dawn.rarity, 5);
  EXPECT_EQ(dawn.no_dice, 2);  // copied from the parent
  EXPECT_EQ(dawn.no_sides, 6);
  EXPECT_FLOAT_EQ(dawn.speed, 2.0f);
  // The parent's picture index is 4, so -1 shows that it was left behind.
  EXPECT_EQ(dawn.pic_index, -1);  // not copied
  EXPECT_EQ(dawn.article, "");

  const item_def_struct& faithful = def(0x150);
  EXPECT_EQ(faithful.merch, 'x');
  EXPECT_TRUE(faithful.effect_kinds.empty());
  EXPECT_EQ(faithful.material, 0);

  // Parents are looked up while the file is being read, so a parent's line has to stand before its
  // children. 0x160 precedes the line of 0x170 and is dropped; 0x161 follows it and loads.
  EXPECT_FALSE(defined(0x160));  // its parent came later in the file
  ASSERT_TRUE(defined(0x161));   // the same parent, after its line
  EXPECT_EQ(def(0x161).typ, 'h');
  EXPECT_EQ(def(0x161).parent_code, 0x170);

  const item_def_struct& aegis = def(0x651);
  EXPECT_EQ(aegis.effect_kinds, (std::vector<int>{7, 10}));
  EXPECT_EQ(aegis.effect_values, (std::vector<int>{2, 1}));
  EXPECT_EQ(aegis.rarity, 10);
  EXPECT_EQ(aegis.level_req, 12);
  EXPECT_EQ(aegis.grade, 'h');
}

TEST_F(ItemFilesTest, NamedItemsTakeTheirParentsTile) {
  // The tiles are set before the reload because the copying happens during it. The 5 is there to
  // be overwritten, which shows that the parent's tile wins over one already present.
  tiledata.tiles[0x10].gfx_tile = 77;
  tiledata.tiles[0x650].gfx_tile = 5;
  wl.reload();
  EXPECT_EQ(tiledata.tiles[0x650].gfx_tile, 77);
  EXPECT_EQ(tiledata.tiles[0x150].gfx_tile, 77);
  // 0x150 is reset as well, although the test never set it: the reload wrote the parent's 77
  // there.
  for (int n : {0x10, 0x150, 0x650}) tiledata.tiles[static_cast<size_t>(n)] = tile_struct();
}

TEST_F(ItemFilesTest, Materials) {
  // With 255 entries the valid ids run from 0 to fe, so ff (255) is one past the end.
  EXPECT_EQ(wl.material_names.size(), 255u);
  EXPECT_EQ(wl.material_names[1], "steel");
  EXPECT_EQ(wl.weapon_material_names[1], "steely");
  EXPECT_TRUE(wl.material_flags_a[1]);
  EXPECT_TRUE(wl.material_flags_b[1]);
  EXPECT_EQ(wl.material_values[1], 0x1a);
  // Weapon and armour names are held apart: material 3 has a name for armour and none for weapons.
  EXPECT_EQ(wl.weapon_material_names[3], "");
  EXPECT_EQ(wl.armour_material_names[3], "copper-plated");
  EXPECT_EQ(wl.material_names[0x11], "runed");  // trimmed
  EXPECT_EQ(wl.material_names[6], "");          // 4 columns: ignored
  EXPECT_EQ(wl.material_names[0], "ordinary");  // and the line of id ff, out of range, harmed nothing
  EXPECT_EQ(wl.super_material_names[1], "magic resistant");
  EXPECT_EQ(wl.short_super_material_names[1], "MR");
  EXPECT_EQ(wl.super_material_names[2], "strongly magic resistant");
  // Here the short form is the first four letters of the full name, unlike the separate "MR" of
  // entry 1.
  EXPECT_EQ(wl.short_super_material_names[2], "stro");
  EXPECT_EQ(wl.super_material_names.size(), 15u);
}

TEST_F(ItemFilesTest, MobNames) {
  EXPECT_EQ(wl.mobnames.at(0x100), "goblin");
  // count() asks without inserting, which operator[] on a map would do. The line after the refused
  // one still loads.
  EXPECT_EQ(wl.mobnames.count(0x101), 0u);  // three columns
  EXPECT_EQ(wl.mobnames.at(0x102), "kobold");
}

TEST_F(ItemFilesTest, Cards) {
  EXPECT_EQ(wl.cards.size(), 2u);
  const Card& goblin = wl.cards.at("Goblin Raider");
  EXPECT_EQ(goblin.typ, 'c');
  EXPECT_EQ(goblin.cost, 2);
  EXPECT_EQ(goblin.power, 0);
  EXPECT_EQ(goblin.toughness, 0);
  EXPECT_EQ(goblin.image, "goblin_raider.png");
  EXPECT_EQ(goblin.text, "");

  const Card& bolt = wl.cards.at("Fire Bolt");
  EXPECT_EQ(bolt.typ, 's');
  EXPECT_EQ(bolt.cost, 3);
  EXPECT_EQ(bolt.rarity, 'r');
  EXPECT_EQ(bolt.subtyp, "Spell");
  EXPECT_TRUE(bolt.flying);
  EXPECT_TRUE(bolt.first_strike);
  EXPECT_TRUE(bolt.haste);
  EXPECT_FALSE(bolt.trample);
  EXPECT_EQ(bolt.code, 0x1a);
  EXPECT_EQ(bolt.image, "fire_bolt.png");
  // The three text parts keep their line ends and leading blanks, so they can be joined without
  // adding anything between them.
  EXPECT_EQ(bolt.text, "Deals damage\n");
  EXPECT_EQ(bolt.text2, " second\n");
  EXPECT_EQ(bolt.text3, " third");
}

// Every file missing: only NOTHING, empty tables, and a log line for each of
// the three files that must be there.
TEST(ItemFilesMissing, LeaveOnlyNothing) {
  // Declared before the temporary folder, so it is destroyed after it and the globals are restored
  // last.
  SavedGlobals saved;
  TempDir dir(true);
  // Has to be set before the reload, because the messages searched for below are written during
  // it.
  log_file_name = dir.file("log.txt");
  wl.mobnames[5] = "kept";  // creature names survive a reload
  wl.reload();
  const std::string log_text = slurp(log_file_name);

  int defined = 0;
  // Each comparison adds 0 or 1, giving the number of filled slots in the whole table.
  for (const auto& d : wl.defs) defined += d != nullptr;
  EXPECT_EQ(defined, 1);
  EXPECT_EQ(wl.defs[0]->name, "NOTHING");
  EXPECT_TRUE(wl.cards.empty());
  EXPECT_EQ(wl.mobnames.at(5), "kept");
  // The size does not depend on the file, so indexing by material id stays within bounds even when
  // nothing was read.
  EXPECT_EQ(wl.material_names.size(), 255u);
  EXPECT_NE(log_text.find("Can't find materials.txt!"), std::string::npos);
  EXPECT_NE(log_text.find("Can't find weapons.txt!"), std::string::npos);
  EXPECT_NE(log_text.find("Can't find wearable.txt!"), std::string::npos);
}

}  // namespace
