// The item definitions of the bundled world loaded through the item loader: the nine
// files load without a log line, every special base code the rules fix is defined with
// the kind the rules expect, and items, tiles, skills, spells and crops agree.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/crops.h"
#include "common/data/data_file.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "world_fixture.h"

namespace {

// Fixture for the item tests: the whole load runs in SetUp, the text it wrote is kept in load_log,
// and the tests then query the globals wl, tiledata and sc. Spells and crops are left out here, so
// a test that needs them loads them itself, as WorldNames does for its own tests.
class WorldItems : public WorldFolder {
 protected:
  // The base SetUp has to come first, because it changes to the run folder against which the
  // loaders' relative paths resolve and starts the capture. A failed ASSERT here is fatal, so
  // googletest skips the test body and no test works on half-loaded tables.
  void SetUp() override {
    WorldFolder::SetUp();
    load_configs();
    // The start-up order of the programs: skills and classes, items, then tiles.
    ASSERT_EQ(0, sc.load());
    ASSERT_EQ(0, wl.reload());
    ASSERT_EQ(0, tiledata.load());
    // Taken last so that it covers the configurations and the three tables. The call also ends the
    // console capture: later calls return the same captured console text again, but read the log
    // file afresh.
    load_log = loader_output();
  }
  // Looks up the definition of a plain item, one with nothing but its base code. Callers take null
  // to mean that the code is not defined and test for it before they read a field.
  const item_def_struct* def(int base) const { return wl.get_def(Item(base)); }
  std::string load_log;  // what the loaders wrote
};

// What a fixed base code must be: any definition, or one of a type letter.
constexpr char ANY = 0;

// Every item base code the rules fix by number, with the type letter they rely on.
const struct {
  // Base code without material or other bits, as def() takes it.
  int base;
  // Compared with the definition's typ, except for ANY, where having a definition is enough.
  char type;
  // Printed when a check fails; no check depends on it.
  const char* meaning;
} kFixedItems[] = {
    {0x066, ANY, "fills a square against new portals"},
    {0x0A3, 's', "banner held in the shield slot that shares auras"},
    {0x100, ANY, "gold, the plain coin"},
    {0x101, ANY, "usable on card-table levels"},
    {0x103, ANY, "clock, a sound source"},
    {0x107, ANY, "tells the position"},
    {0x108, ANY, "chest"},
    {0x10A, ANY, "corpse"},
    {0x10B, ANY, "healing service"},
    {0x10C, ANY, "identification service"},
    {0x10E, ANY, "furniture of random rooms"},
    {0x10F, ANY, "house key"},
    {0x111, ANY, "fountain"},
    {0x113, ANY, "metal food"},
    {0x118, ANY, "metal food"},
    {0x11C, ANY, "lockpick"},
    {0x11E, ANY, "spell scroll"},
    {0x120, ANY, "resurrection scroll"},
    {0x122, ANY, "locked door"},
    {0x123, ANY, "blocks walking"},
    {0x125, ANY, "town portal scroll"},
    {0x126, ANY, "portal object"},
    {0x127, ANY, "token"},
    {0x12E, ANY, "waterfall edge"},
    {0x130, ANY, "container looted by searching"},
    {0x132, 'b', "boots that keep off swamp poison"},
    {0x133, ANY, "becomes a fountain when read"},
    {0x139, ANY, "grappling hook"},
    {0x13A, ANY, "scroll that unequips cursed items"},
    {0x13B, ANY, "uncurse one item"},
    {0x13C, ANY, "identify scroll"},
    {0x13E, ANY, "tells the time"},
    {0x13F, ANY, "light of a lamp tile at night"},
    {0x140, ANY, "skill training"},
    {0x141, ANY, "trap kit"},
    {0x144, ANY, "skill unlearning"},
    {0x150, ANY, "merchant deed"},
    {0x151, ANY, "vampire's corpse"},
    {0x158, ANY, "secret door, blocks walking"},
    {0x15A, ANY, "harvesting tool"},
    {0x15E, ANY, "house key"},
    {0x16D, ANY, "raises a pet"},
    {0x16E, ANY, "floor tile item"},
    {0x16F, ANY, "tile remover"},
    {0x172, ANY, "ore"},
    {0x173, ANY, "ore's pair"},
    {0x174, ANY, "treasure map"},
    {0x175, ANY, "shovel"},
    {0x177, ANY, "bandage"},
    {0x179, ANY, "life token"},
    {0x17A, ANY, "red flag"},
    {0x17B, ANY, "blue flag"},
    {0x426, ANY, "mug"},
    {0x437, ANY, "pedestal of the pile display"},
    {0x43D, ANY, "carries a map tile's description"},
    {0x44F, ANY, "adamantium coin"},
    {0x458, ANY, "avatar scroll"},
    {0x45C, ANY, "unidentified look of the pile display"},
    {0x503, ANY, "used up by a soul trap"},
    {0x504, ANY, "pet transfer deed"},
    {0x505, ANY, "hole"},
    {0x508, ANY, "container deed"},
    {0x50D, ANY, "ambient marker"},
    {0x50F, 'B', "spellbook"},
    {0x513, ANY, "identify all"},
    {0x514, ANY, "remove all curses"},
    {0x516, ANY, "disenchanting wand"},
    {0x517, ANY, "merchant token"},
    {0x51B, ANY, "a pulled lever, read as 0x51C"},
    {0x51C, ANY, "a lever"},
    {0x51D, ANY, "spell learning"},
    {0x531, ANY, "banker deed"},
    {0x533, 'b', "boots that walk on lava"},
    {0x535, ANY, "carries a creature"},
    {0x536, 'F', "meat, eaten in werewolf form"},
    {0x538, ANY, "a detected trap"},
    {0x539, ANY, "trapped chest look"},
    {0x53A, ANY, "respec certificate"},
    {0x53B, ANY, "deconstruction wand"},
    {0x541, ANY, "enchanting wand"},
    {0x545, ANY, "carries a creature"},
    {0x548, ANY, "closed portal"},
    {0x549, ANY, "blocks walking"},
    {0x54A, ANY, "locked chest look"},
    {0x55A, ANY, "watering"},
    {0x581, ANY, "seed"},
    {0x582, ANY, "spore"},
    {0x583, ANY, "plant at stage 0"},
    {0x584, ANY, "plant at stage 1"},
    {0x5B2, ANY, "drink 2 of the keg"},
    {0x5B3, ANY, "drink 3 of the keg"},
    {0x5B4, ANY, "drink 1 of the keg"},
    {0x5B5, ANY, "dye"},
    {0x5B6, 'B', "pet spell book"},
    {0x5BB, ANY, "beer keg"},
    {0x5BC, ANY, "brewers' yeast"},
    {0x5BD, ANY, "a keg standing on a square"},
    {0x5C8, ANY, "named-item certificate"},
    {0x5CF, ANY, "carries a creature"},
    {0x5D6, ANY, "blueprint"},
    {0x5F7, ANY, "sets off a script when stepped on"},
    {0x655, ANY, "what a broken major artifact leaves"},
    {0x80A, ANY, "skill-transfer scroll"},
    {0x80B, ANY, "dungeon rune"},
    {0x811, ANY, "card"},
    {0x812, ANY, "title certificate"},
};

// Walks kFixedItems after the silence check. An undefined code ends the test at once, because the
// type check below reads through the pointer, while a wrong type letter is reported and the walk
// goes on.
TEST_F(WorldItems, LoadSilentlyAndDefineEveryFixedCodeWithItsKind) {
  EXPECT_EQ("", load_log);
  for (const auto& f : kFixedItems) {
    const item_def_struct* d = def(f.base);
    ASSERT_NE(nullptr, d) << std::hex << f.base << " " << f.meaning;
    if (f.type != ANY) {
      EXPECT_EQ(f.type, d->typ) << std::hex << f.base << " " << f.meaning;
    }
  }
  EXPECT_TRUE(wl.is_food(Item(0x10A))) << "corpses are eaten";
  // The glass item the attack rules single out is no weapon (code with material and
  // no-drop bit as the rules name it).
  EXPECT_NE(ITEM_WEAPON, wl.get_type(Item(static_cast<int>(0x1000D5CAu))));
  // The low twelve bits of 0x1000D5CA, 0x5CA, are the base code; the bits above them hold the
  // material and the no-drop mark. The definitions must accept the code in this full form, not
  // just the bare base.
  EXPECT_TRUE(wl.is_legit(Item(static_cast<int>(0x1000D5CAu))));
  // The light key uses the torch of the server configuration.
  EXPECT_GT(wl.get_light(Item(static_cast<int>(server_config.get_hex("bcode_torch")))), 0);
  // At least one quest item lies in the configured range.
  int quest_items = 0;
  // Both ends of the configured range belong to it. The second condition stops the walk at the
  // definition table's size, should the configured end lie beyond it. Codes in the range without a
  // definition are passed over, and the count afterwards requires at least one that has one.
  for (uint32_t b = common_config.get_hex("quest_item_start");
       b <= common_config.get_hex("quest_item_end") && b < ITEM_DEF_COUNT; ++b) {
    if (def(static_cast<int>(b))) {
      ++quest_items;
      EXPECT_TRUE(is_quest_item(Item(static_cast<int>(b))));
    }
  }
  EXPECT_GT(quest_items, 0);
  // Tokens and life tokens made by the rules are items the definitions know.
  for (const Item& i : {make_token(3), make_saved_token(), make_life_token(),
                        make_unbreakable_life_token(), make_treasure_map(40)})
    EXPECT_TRUE(wl.is_legit(i)) << i.str(false);
}

// Items and creatures share one numbering with the object tiles, so the base code or creature code
// is itself the tile number looked up. A new item or creature therefore needs a tile under its own
// number.
TEST_F(WorldItems, EveryItemAndCreatureHasAnObjectTile) {
  int items = 0;
  for (int base = 1; base < ITEM_DEF_COUNT; ++base) {
    if (!def(base)) continue;
    ++items;
    EXPECT_TRUE(tiledata.is_valid_tile(base)) << "item " << std::hex << base << " "
                                              << def(base)->name;
  }
  // Keeps the loop from passing on a nearly empty table, where hardly a tile would have been
  // looked up.
  EXPECT_GT(items, 100);
  ASSERT_FALSE(wl.mobnames.empty());
  // Creature codes the rules fix: the polymorph forms of the fire drake (fireballs) and
  // the bear (jaws), the phase beast, and the default look of quest givers.
  for (int code : {0x216, 0x249, 0x242, 0x290}) EXPECT_TRUE(wl.mobnames.count(code)) << code;
  for (const auto& [code, name] : wl.mobnames) {
    // Creature codes run from 0x200 to 0x3FF inclusive; 0x400 is already outside.
    EXPECT_TRUE(code >= 0x200 && code < 0x400) << std::hex << code << " " << name;
    EXPECT_TRUE(tiledata.is_valid_tile(code)) << std::hex << code << " " << name;
  }
}

// Gathers the letters in use into sets during one pass over the definitions and compares them at
// the end. Most comparisons are exact, so a letter that disappears fails and so does a new one:
// whoever adds a weapon class, grade or diet must extend the expected set too.
TEST_F(WorldItems, CoverEveryWeaponClassArmourGradeWearableTypeAndDiet) {
  std::set<char> weapon_classes, damage, grades, wear_types, diets, types;
  for (int base = 1; base < ITEM_DEF_COUNT; ++base) {
    const item_def_struct* d = def(base);
    if (!d) continue;
    types.insert(d->typ);
    Item item(base);
    if (d->typ == ITEM_WEAPON) {
      weapon_classes.insert(d->weapon_type);
      damage.insert(d->damage_type);
      EXPECT_GT(d->no_dice, 0) << d->name;
      EXPECT_GT(d->no_sides, 0) << d->name;
      // Zero means the weapon needs no ammunition. Otherwise the value is the base code of an
      // item, and that item has to be of the ammunition type.
      if (d->ammo_type) {
        EXPECT_EQ(ITEM_AMMO, wl.get_type(Item(d->ammo_type))) << d->name;
      }
    }
    // Grades are gathered from wearable items alone, so a grade letter on another kind of item
    // would not show up in the comparison below.
    if (wl.is_wearable(item)) {
      wear_types.insert(d->typ);
      grades.insert(d->grade);
    }
    if (d->typ == ITEM_FOOD) diets.insert(d->diet_type);
  }
  EXPECT_EQ((std::set<char>{'b', 'e', 'g', 'm', 'p', 't', 'u'}), weapon_classes);
  EXPECT_EQ((std::set<char>{'b', 'e', 'g', 'm', 'p', 's'}), damage);
  EXPECT_EQ((std::set<char>{'a', 'h', 'l', 'm', 'u'}), grades);
  EXPECT_EQ((std::set<char>{'a', 'b', 'e', 'g', 'h', 'm', 'r', 's', 't'}), wear_types);
  EXPECT_EQ((std::set<char>{'c', 'h', 'm', 'o'}), diets);
  // Here presence is enough: the set also holds the weapon and wearable letters, so it is not
  // compared as a whole.
  for (char t : {ITEM_SIGIL, ITEM_FOOD, ITEM_AMMO, ITEM_BOOK, ITEM_FURNISHING, ITEM_IMMOVABLE, ITEM_PSEUDO, ITEM_MISC})
    EXPECT_TRUE(types.count(t)) << "no item of type " << t;
  EXPECT_FLOAT_EQ(2.5f, wl.avg_wep_speed);
  EXPECT_TRUE(wl.is_metal_food(Item(0x113)));
}

// Reads the data lines themselves rather than the loaded definitions, so that a letter or skill
// name the character tables do not know is reported with its file and line number.
TEST_F(WorldItems, WeaponSkillsAndClassLettersNameTheCharacterTables) {
  // Weapon skills and the class letters of weapons and wearables, as the files write them.
  for (const char* file : {"dat/weapons.txt", "dat/wearable.txt"}) {
    const bool weapons = std::string(file) == "dat/weapons.txt";
    for_each_data_line(file, [&](const DataFields& f, int line_no) {
      // The class letters stand in column 12 of the weapons file and column 10 of the wearables
      // file. Each character is a class of its own, and -1 from get_class_nr means that no class
      // has that letter.
      const std::string& letters = f[weapons ? 12 : 10];
      for (char c : letters) EXPECT_NE(-1, sc.get_class_nr(c)) << file << ":" << line_no;
      if (weapons) {
        // The skill table is asked for the name as rm_us2 rewrites it, whereas the configuration
        // keys below are built from the field exactly as the file writes it. A new weapon skill
        // thus needs an si_ key and a weapon_delay_ key with the same spelling as the column.
        int skill = sc.get_skill_nr(rm_us2(f[3]));
        EXPECT_NE(-1, skill) << file << ":" << line_no;
        // Every weapon skill has its strength share and its attack delay.
        EXPECT_TRUE(common_config.has_key("si_" + f[3])) << f[3];
        EXPECT_TRUE(common_config.has_key("weapon_delay_" + f[3])) << f[3];
        const item_def_struct* d = def(static_cast<int>(parse_hex(f[0])));
        // An ASSERT macro cannot be used here, since it returns without a value and this callback
        // has to return a bool. The failure is added by hand, and returning true moves on to the
        // next line before the null pointer is read.
        if (!d) {
          ADD_FAILURE() << file << ":" << line_no << " defines no weapon";
          return true;
        }
        // A definition with skill -1 is left out of the comparison; any other value must be the
        // number found for the name in the file.
        if (d->skill != -1) {
          EXPECT_EQ(skill, d->skill) << d->name;
        }
      }
      return true;
    });
  }
}

TEST_F(WorldItems, MaterialsNamedItemsArtifactsAndCards) {
  // MAT_BARBED is included in the range. Index 0 is left out of this loop and of the one for super
  // materials.
  for (int m = 1; m <= MAT_BARBED; ++m) EXPECT_FALSE(wl.material_names[m].empty()) << m;
  for (int s = 1; s <= 12; ++s) {
    EXPECT_FALSE(wl.super_material_names[s].empty()) << s;
    EXPECT_FALSE(wl.short_super_material_names[s].empty()) << s;
  }
  // Named items are counted as a whole, and the artifacts among them once more as lesser or major,
  // so an artifact raises two counters. One of each kind is therefore enough to reach the two
  // named items required below.
  int named = 0, major = 0, lesser = 0;
  for (int base = 1; base < ITEM_DEF_COUNT; ++base) {
    const item_def_struct* d = def(base);
    if (!d || !d->named) continue;
    ++named;
    // A named item points to another item through parent_code, and that code must have a
    // definition as well.
    EXPECT_NE(nullptr, def(d->parent_code)) << d->name;
    if (wl.is_artifact(Item(base))) {
      EXPECT_FALSE(d->effect_kinds.empty()) << d->name;
      EXPECT_GT(d->rarity, 0) << d->name;
      (wl.is_lesser_artifact(Item(base)) ? lesser : major)++;
    }
  }
  EXPECT_GE(named, 2);
  EXPECT_GE(major, 1);
  EXPECT_GE(lesser, 1);
  ASSERT_FALSE(wl.cards.empty());
  std::set<char> card_types;
  for (const auto& [name, card] : wl.cards) {
    card_types.insert(card.typ);
    // The cards share the base code 0x811, so the code alone does not tell one from another; the
    // key in wl.cards does.
    EXPECT_EQ(0x811, card.code) << name;
  }
  EXPECT_EQ((std::set<char>{'a', 'c', 's'}), card_types);
}

TEST_F(WorldItems, SpellReagentsCropsAndStartingInventoriesAreDefinedItems) {
  // The fixture's SetUp does not load the spells, and without them the loop below would have no
  // reagents to check.
  spells.load();
  for (int id = 0; id < spells.get_num_spells(); ++id) {
    const Item reagent = spells.get_item(id);
    // A spell without a reagent gives an invalid item, which is no error and is passed over.
    if (reagent.isValid()) {
      EXPECT_TRUE(wl.is_legit(reagent)) << spells.get_spell_str(id);
    }
  }
  ASSERT_EQ(0, crops.load_defs());
  EXPECT_FALSE(crops.defs.empty());
  // The produce must be an item that can be eaten, and the look of each growth stage must be both
  // a known item and drawable. For the tile, the look is first reduced to its base code, because
  // tiles are numbered by base code.
  for (const auto& [id, def] : crops.defs) {
    EXPECT_TRUE(wl.is_legit(def.produce)) << def.name;
    EXPECT_TRUE(wl.is_food(def.produce)) << def.name;
    for (const Item& look : def.stage_items) {
      EXPECT_TRUE(wl.is_legit(look)) << def.name;
      EXPECT_TRUE(tiledata.is_valid_tile(static_cast<unsigned>(get_base_code(look)))) << def.name;
    }
  }
  for (const char* key : {"starting_inv_common", "starting_inv_Warrior", "starting_inv_Mage",
                          "starting_inv_Rogue", "starting_inv_Ranger"}) {
    std::vector<std::string> entries;
    // An inventory is a list of entries separated by colons, and an entry is an item code,
    // optionally followed by an x and more text. From 0c1x2 the first piece is 0c1, which is the
    // part checked here. Codes in these keys cannot carry a 0x prefix, since the split would cut
    // it at the x.
    split(server_config.get(key), ":", entries);
    for (const std::string& e : entries) {
      std::vector<std::string> p;
      split(e, "x", p);
      EXPECT_TRUE(wl.is_legit(Item(p[0]))) << key << " " << e;
    }
  }
}

// Every tool a recipe of sdat/crafting.txt names is offered where a newcomer looks: in the
// list of the use key (U), which takes the items marked usable ('y') that are no food.
TEST_F(WorldItems, EveryCraftingToolIsOfferedByTheUseKey) {
  std::istringstream recipes(slurp("sdat/crafting.txt"));
  int tools = 0;
  for (std::string line; std::getline(recipes, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string id, blueprint, skill, tool;
    // The fields are separated by blanks and the tool is the fourth; whatever follows it is
    // ignored. The three before it are read just to reach it.
    fields >> id >> blueprint >> skill >> tool;
    // The tool is written in hexadecimal, so 15a becomes 0x15A. A field that is missing or is no
    // number makes stoul throw, which googletest reports as a failure of this test.
    const Item item(static_cast<int>(std::stoul(tool, nullptr, 16)));
    ASSERT_TRUE(wl.is_legit(item)) << line;
    EXPECT_EQ('y', wl.get_usability(item)) << wl.get_name(item) << ": not in the use key's list";
    EXPECT_FALSE(wl.is_food(item)) << wl.get_name(item);
    ++tools;
  }
  // Without a recipe line the loop checks nothing, so at least one tool must have been seen.
  EXPECT_GT(tools, 0);
}

}  // namespace

namespace {

// Adds spells and crops to the tables of WorldItems, since scrolls and seeds take their names from
// them. The tests of this fixture begin only after the complete load has proved silent.
class WorldNames : public WorldItems {
 protected:
  void SetUp() override {
    WorldItems::SetUp();
    spells.load();
    ASSERT_EQ(0, crops.load_defs());
    // The capture already ended in the base SetUp, so this returns the earlier console text
    // together with the log file as it now stands. Log lines from the spell and crop loaders are
    // thereby included, and so is anything the first load wrote.
    EXPECT_EQ("", loader_output());
  }
  // Plain substring search that respects case. An empty part is found in any text, so a check made
  // with it proves nothing.
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

// Asks for the names and price of each defined item in its plain form. Because the words are
// searched for anywhere in the name, an item whose real name contained "unknown" or "invalid"
// would fail as well. A price of 0 is allowed.
TEST_F(WorldNames, EveryItemHasANameAndAPrice) {
  for (int base = 1; base < ITEM_DEF_COUNT; ++base) {
    // Tile items are never plain: they always carry a map tile (checked below).
    if (!def(base) || base == 0x16E || base == 0x43D) continue;
    const Item item(base);
    const std::string full = wl.get_full_name(item);
    EXPECT_FALSE(full.empty()) << std::hex << base;
    EXPECT_FALSE(has(full, "unknown")) << std::hex << base << " " << full;
    EXPECT_FALSE(has(full, "invalid")) << std::hex << base << " " << full;
    EXPECT_FALSE(wl.get_med_name(item, true).empty()) << std::hex << base;
    EXPECT_GE(wl.get_price(item), 0) << std::hex << base;
  }
}

// The letter Edric the reeve hands out for Tobin (quests/reeves_letter.txt) is his.
TEST_F(WorldNames, TheReevesLetterIsNamedForHim) {
  EXPECT_EQ("reeve's letter", wl.get_full_name(Item(0xa01)));
}

TEST_F(WorldNames, ItemsThatCarrySpellsCropsTilesAndCreaturesNameThem) {
  // A spell scroll names its spell: a spoken one by its words.
  const int fireball = spells.get_spell_id("fireball");
  // Spells are looked up by their short name, while the item shows another form: il appears as "In
  // Lor" below.
  const int light = spells.get_spell_id("il");
  // A failed lookup gives -1, which must not be packed into an item code, so the test ends here
  // rather than comparing the names of meaningless items.
  ASSERT_NE(-1, fireball);
  ASSERT_NE(-1, light);
  EXPECT_TRUE(has(wl.get_full_name(make_code(0x11E, 0, 0, fireball)), "Fireball"));
  EXPECT_TRUE(has(wl.get_full_name(make_code(0x11E, 0, 0, light)), "In Lor"));
  EXPECT_EQ("learn Fireball", wl.get_med_name(make_code(0x51D, 0, 0, fireball), true));
  // A seed names its crop.
  for (const auto& [id, crop] : crops.defs)
    EXPECT_TRUE(has(wl.get_full_name(make_code(BASE_SEED, 0, 0, id)), crop.name)) << crop.name;
  // A floor tile item names the map tile it carries.
  EXPECT_EQ("wooden floor: creaking boards",
            wl.make_tile_name(make_code(0x16E, 42 % 16, 42 / 16, 0)));
  // Item 0x43D carries map tile 42 whole in the last argument of make_code. The floor tile item
  // above splits the same number: 42 % 16 = 10 goes in the second argument and 42 / 16 = 2 in the
  // third, and 2 * 16 + 10 gives 42 again.
  EXPECT_EQ("a wooden floor", wl.get_full_name(make_code(0x43D, 0, 0, 42)));
  // Creature-carrying items name the creature.
  EXPECT_TRUE(has(wl.get_full_name(get_scroll_from_avatar(0x200)), "human man"));
  // The creature code sits directly above the twelve bits of the base code: 0x211 shifted by 12
  // and joined with 0x536 gives 0x211536. The next line builds 0x212545 in the same way.
  EXPECT_TRUE(has(wl.get_full_name(Item(static_cast<int>((0x211u << 12) | 0x536u))), "wolf"));
  EXPECT_TRUE(has(wl.get_full_name(Item(static_cast<int>((0x212u << 12) | 0x545u))), "skeleton"));
}

TEST_F(WorldNames, MaterialsAndSuperMaterialsNameTheirItems) {
  EXPECT_EQ("steel longsword", wl.get_full_name(make_code(0x002, MAT_STEEL, 0, 0)));
  EXPECT_EQ("mithril chain mail", wl.get_full_name(make_code(0x042, MAT_MITHRIL, 0, 0)));
  // The material's word depends on the item it describes or on its own adjective form: gold gives
  // "golden" here, where steel and mithril above are used unchanged.
  EXPECT_EQ("golden apple", wl.get_full_name(make_code(0x0C1, MAT_GOLD, 0, 0)));
  Item ring = make_code(0x053, 0, 0, 0);
  // The super material is set on the finished item, and its word then stands before the item's own
  // name, "plain ring".
  ring.setSuperMat(SMAT_NV);
  EXPECT_EQ("owl-eyed plain ring", wl.get_full_name(ring));
  // An artifact is worth what its effects are worth.
  EXPECT_GT(wl.get_price(Item(0x600)), 0);
  // The code 0x600 has no bits above the base code, yet the name ends in a look in brackets, so
  // that part does not come from a material set on the item.
  EXPECT_EQ("Sunfire Blade (golden)", wl.get_full_name(Item(0x600)));
}

// Draws one item for each merchant letter, then one from each of the two general pools, and
// requires that the draw found something.
TEST_F(WorldNames, EveryMerchantHasSomethingToSell) {
  for (char merchant : {'w', 'a', 'g', 'm', 'f'})
    EXPECT_TRUE(wl.get_rand_item_by_merchant(merchant).isValid()) << merchant;
  // As a signed number, a code with all 32 bits set reads as -1, which stands for no item here.
  EXPECT_NE(-1, static_cast<int32_t>(wl.get_rand_weapon_armour().code));
  EXPECT_NE(-1, static_cast<int32_t>(wl.get_rand_jewellry().code));
}

}  // namespace

namespace {

// Loaders skip malformed lines without a word, so every data line of the world is
// checked to have produced its record.
TEST_F(WorldNames, EveryDataLineProducesItsRecord) {
  // Collects the data lines of a file. A file without any is reported here, because the loops over
  // the empty result would otherwise pass without a check. It has to be EXPECT, since the lambda
  // returns a value.
  auto lines = [](const char* file) {
    std::vector<DataFields> out;
    for_each_data_line(file, [&](const DataFields& f, int) {
      out.push_back(f);
      return true;
    });
    EXPECT_FALSE(out.empty()) << file;
    return out;
  };
  for (const char* file : {"dat/weapons.txt", "dat/wearable.txt", "dat/misc.txt", "dat/other.txt",
                           "dat/food.txt", "dat/named.txt"}) {
    const std::string f_name = file;
    // The display name is in column 4 for weapons, column 2 for named items and column 1 in the
    // other files listed.
    const int name_col = f_name == "dat/weapons.txt" ? 4 : f_name == "dat/named.txt" ? 2 : 1;
    for (const DataFields& f : lines(file)) {
      const item_def_struct* d = def(static_cast<int>(parse_hex(f[0])));
      ASSERT_NE(nullptr, d) << file << ": " << f[0];
      std::string name = rm_us2(f[name_col]);
      // Cuts the name at the first colon, so a:b is compared as a. Without a colon find gives npos
      // and the name stays whole.
      name = name.substr(0, name.find(':'));
      // Comparing the name also catches two lines with the same code but different names: the code
      // has one definition, so at least one of the lines cannot match it.
      EXPECT_EQ(name, d->name) << file << ": " << f[0];
    }
  }
  for (const DataFields& f : lines("dat/tiles.txt"))
    EXPECT_TRUE(tiledata.is_valid_tile(parse_hex(f[0]))) << "tile " << f[0];
  for (const DataFields& f : lines("dat/spells.txt"))
    EXPECT_EQ(f[1], spells.get_spell_str(static_cast<int>(parse_hex(f[0])))) << "spell " << f[0];
  for (const DataFields& f : lines("dat/crops.txt"))
    EXPECT_EQ(f[1], crops.get_crop_name(static_cast<int>(parse_hex(f[0])))) << "crop " << f[0];
  for (const DataFields& f : lines("dat/cards.txt"))
    EXPECT_NE(nullptr, wl.get_card_info(f[0])) << "card " << f[0];
  // Indexing the map adds an empty name for a code it lacks, so a creature that was not loaded
  // shows up as a mismatch with the empty text rather than as a crash.
  for (const DataFields& f : lines("dat/mobnames.txt"))
    EXPECT_EQ(f[1], wl.mobnames[static_cast<int>(parse_hex(f[0]))]) << "creature " << f[0];
  size_t races = lines("dat/races.txt").size(), classes = lines("dat/classes.txt").size();
  EXPECT_EQ(races, static_cast<size_t>(sc.max_races()));
  EXPECT_EQ(classes, static_cast<size_t>(sc.max_classes()));
  EXPECT_EQ(lines("dat/skills.txt").size(), static_cast<size_t>(sc.max_skills()));
  // Buffs and mounts are first loaded here, and their load answers the number of records, unlike
  // the loaders above for which 0 means success.
  EXPECT_EQ(lines("dat/buffs.txt").size(), static_cast<size_t>(buffs.load()));
  EXPECT_EQ(lines("dat/mounts.txt").size(), static_cast<size_t>(mounts.load()));
  // Map tiles are separated by blanks; count the lines that are no comments.
  int map_tiles = 0;
  // The bool counts as 0 or 1, so this adds up the valid map tiles.
  for (unsigned n = 0; n < NUM_MAP_TILES; ++n) map_tiles += tiledata.is_valid_map_tile(n);
  int mtile_lines = 0;
  // The comma expression counts the line and then yields true, which tells for_each_data_line to
  // go on.
  for_each_data_line("dat/mtiles.txt", [&](const DataFields&, int) { return ++mtile_lines, true; });
  EXPECT_EQ(mtile_lines, map_tiles);
  // Materials 0 to 20 and super materials 1 to 12 (value / 16) are the material lines.
  int material_lines = 0;
  for_each_data_line("dat/materials.txt", [&](const DataFields&, int) { return ++material_lines, true; });
  // Counting 0 to 20 gives 21 lines and 1 to 12 gives 12, so 33 are expected. A new material line
  // means changing this sum.
  EXPECT_EQ(21 + 12, material_lines);
  // Asked once more at the end, because the buff and mount loaders ran after the check in SetUp.
  EXPECT_EQ("", loader_output());
}

}  // namespace
