// The bundled world loaded through the data-table loaders: every table loads without a
// log line, and the tables agree with each other and with the configuration.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/crops.h"
#include "common/data/data_file.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spell_functions.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "world/levels/cmap.h"
#include "world_fixture.h"

namespace {

std::vector<std::string> split_fields(const std::string& text, const char* sep) {
  std::vector<std::string> out;
  split(text, sep, out);
  return out;
}

class WorldTables : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    load_configs();
  }
};

// Skill-number keys of dat/common.cfg and the skill each must name.
const struct {
  const char* key;
  const char* skill;
} kSkillKeys[] = {
    {"skill_SK_UNARMED", "unarmed"},           {"skill_SK_TACTICS", "tactics"},
    {"skill_SK_ARMOUR_HEAVY", "heavy armour"}, {"skill_SK_ARMOUR_MEDIUM", "medium armour"},
    {"skill_SK_ARMOUR_LIGHT", "light armour"}, {"skill_SK_ARMOUR_UNARMOURED", "unarmoured"},
    {"skill_SK_NECROMANCY", "necromancy"},     {"skill_SK_ENCHANTING", "enchanting"},
    {"skill_SK_MEDITATION", "meditation"},     {"skill_SK_HEALING", "healing"},
    {"skill_SK_ITEM_LORE", "item lore"},       {"skill_SK_STEALTH", "stealth"},
    {"skill_SK_LOCKPICKING", "lockpicking"},   {"skill_SK_TRAPS", "traps"},
    {"skill_SK_TAMING", "taming"},             {"skill_SK_CARTOGRAPHY", "cartography"},
};

TEST_F(WorldTables, SkillsClassesAndRacesLoadSilentlyAndReferToEachOther) {
  ASSERT_EQ(0, sc.load());
  ASSERT_EQ(0, tiledata.load());
  EXPECT_EQ("", loader_output());

  // Three stats, named as the damage formulas of the spells name them, with keys.
  ASSERT_EQ(3u, sc.stat_names.size());
  EXPECT_EQ(1, sc.get_stat_num("strength"));
  EXPECT_EQ(2, sc.get_stat_num("dexterity"));
  EXPECT_EQ(3, sc.get_stat_num("intelligence"));
  for (int s = 1; s <= 3; ++s) EXPECT_NE(0, sc.get_stat_key(s)) << s;

  for (const auto& k : kSkillKeys)
    EXPECT_EQ(k.skill, sc.get_skillname(common_config.get_int(k.key))) << k.key;
  // Skills named by the rules or the configuration.
  std::vector<std::string> named = {"musicianship", common_config.get("block_skill"),
                                    common_config.get("dual_wield_skill"),
                                    server_config.get("parry_weapon_skill")};
  for (const char* key : {"cast_with_words_skills", "staff_schools"})
    for (const std::string& s : split_fields(common_config.get(key), ",")) named.push_back(s);
  for (const std::string& s : named) EXPECT_NE(-1, sc.get_skill_nr(s)) << s;

  std::set<int> ids;
  for (int i = 0; i < sc.max_skills(); ++i) {
    const skill_struct& s = sc.skills[i];
    EXPECT_NE(0, s.governing_stat) << s.name;
    EXPECT_TRUE(ids.insert(s.id).second) << "skill id used twice: " << s.name;
    EXPECT_GE(s.linked_skill, -1) << s.name;
    EXPECT_LT(s.linked_skill, sc.max_skills()) << s.name;
    // A skill of one class names a class that exists.
    if (!s.all_classes) {
      EXPECT_NE(-1, s.skill_class) << s.name;
    }
  }

  // Every skill a class lists exists: the loader drops names that are no skills, so the
  // class keeps as many skills as its line names.
  std::vector<size_t> listed;
  for_each_data_line("dat/classes.txt", [&](const DataFields& f, int) {
    listed.push_back(f.size() - 6);
    return true;
  });
  ASSERT_EQ(listed.size(), static_cast<size_t>(sc.max_classes()));
  std::set<char> mana_types;
  int sub_classes = 0;
  for (int c = 0; c < sc.max_classes(); ++c) {
    const class_struct& cl = sc.classes[c];
    EXPECT_EQ(listed[c], cl.skills.size()) << cl.name;
    mana_types.insert(static_cast<char>(cl.mana_type));
    if (!sc.is_base_class(static_cast<int16_t>(c))) {
      ++sub_classes;
      EXPECT_NE(-1, sc.get_parent_class(static_cast<int16_t>(c))) << cl.name;
    }
    EXPECT_FALSE(cl.text.empty()) << cl.name;
    // The starting inventory of the server is keyed by the class name.
    EXPECT_TRUE(server_config.has_key("starting_inv_" + cl.name)) << cl.name;
  }
  EXPECT_EQ((std::set<char>{'e', 'm', 'r'}), mana_types);
  EXPECT_GE(sub_classes, 1);
  EXPECT_NE(-1, sc.get_class_nr(first_char(server_config.get("tactics_class"))));

  // Races: at least two may be chosen, and every avatar is a defined object tile.
  int selectable = 0;
  for (int r = 0; r < sc.max_races(); ++r) {
    const race_struct& race = sc.races[r];
    if (race.selectable) ++selectable;
    for (const std::vector<int>* list : {&race.male_tiles, &race.female_tiles}) {
      EXPECT_FALSE(list->empty()) << race.name;
      for (int t : *list) EXPECT_TRUE(tiledata.is_valid_tile(t)) << race.name << " tile " << t;
    }
  }
  EXPECT_GE(selectable, 2);
}

// Map tiles the rules test by number, with the terrain class each must have.
const struct {
  int tile;
  int blocking;
  const char* meaning;
} kMapTiles[] = {
    {32, 0, "bare dirt, fills new levels"},  {35, 1, "wall of random levels"},
    {38, 0, "cactus"},                       {43, 0, "swamp"},
    {44, 0, "mud, slows"},                   {45, 0, "desert shimmer"},
    {46, 0, "floor under furniture"},        {47, 0, "snow"},
    {52, 0, "ore seam"},                     {56, 0, "altar"},
    {60, 0, "stairs down"},                  {62, 0, "stairs up"},
    {64, 0, "forest"},                       {83, 0, "rubbish bin"},
    {94, 1, "mountain"},                     {95, 0, "floor of random levels"},
    {97, 1, "lamp"},                         {103, 1, "sign"},
    {150, 1, "default random wall"},         {156, 0, "bed"},
    {157, 0, "chair"},                       {158, 0, "prayer mat"},
    {159, 0, "cot"},                         {160, 0, "bath"},
    {191, 1, "mirror"},                      {220, 0, "lava"},
    {221, 4, "chasm"},                       {225, 4, "void"},
    {240, 4, "abyss"},                       {248, 1, "mirror image"},
    {249, 2, "deep water, the high seas"},   {265, 0, "hammock"},
    {266, 0, "sleeping mat"},                {300, 0, "cellar floor"},
};

TEST_F(WorldTables, MapTilesCoverEveryTerrainTheRulesNameAndTheUnderneathLists) {
  ASSERT_EQ(0, tiledata.load());
  EXPECT_EQ("", loader_output());
  for (const auto& m : kMapTiles) {
    ASSERT_TRUE(tiledata.is_valid_map_tile(m.tile)) << m.tile << " " << m.meaning;
    EXPECT_EQ(m.blocking, tiledata.map_tiles[m.tile].blocking) << m.tile << " " << m.meaning;
    EXPECT_FALSE(tiledata.get_desc(m.tile).empty()) << m.tile;
  }
  EXPECT_TRUE(tiledata.is_opaque(64)) << "forest blocks sight";
  // Each terrain class exists: open, walkable shore, wall, water, blocking shore, void.
  std::set<int> classes;
  for (unsigned n = 0; n < NUM_MAP_TILES; ++n)
    if (tiledata.is_valid_map_tile(n)) classes.insert(tiledata.map_tiles[n].blocking);
  EXPECT_EQ((std::set<int>{-1, 0, 1, 2, 3, 4}), classes);
  EXPECT_FALSE(tiledata.uses_special_marks);
  for (const std::vector<int>* list :
       {&tiledata.underneath_excluded, &tiledata.underneath_46, &tiledata.underneath_32})
    for (int t : *list) EXPECT_TRUE(tiledata.is_valid_map_tile(t)) << t;
  EXPECT_FALSE(tiledata.underneath_46.empty());
  EXPECT_FALSE(tiledata.underneath_32.empty());
  // The random-level tile pairs of the server name map tiles.
  for (const std::string& t : split_fields(server_config.get("randtilepairs"), ","))
    EXPECT_TRUE(tiledata.is_valid_map_tile(str_to_int(t))) << t;
}

// Object tiles drawn for creatures in special states (fixed draw codes).
const int kBodyTiles[] = {382, 1090, 1091, 1092, 1093, 1287, 1289, 1290, 1291, 1292, 1311, 0x50D};

// The tiles the code names (world/levels/cmap.h) are the terrain the table says they are.
TEST_F(WorldTables, TheNamedMapTilesAreTheTerrainTheirNamesSay) {
  ASSERT_EQ(0, tiledata.load());
  const struct {
    int tile;
    const char* desc;
  } named[] = {{TILE_SWAMP, "swamp"},  {TILE_MUD, "mud"},          {TILE_DESERT, "desert"},
               {TILE_SNOW, "snow"},    {TILE_FOREST, "forest"},    {TILE_MOUNTAIN, "mountain"},
               {TILE_LAVA, "lava"},    {TILE_VOID, "void"}};
  for (const auto& n : named)
    EXPECT_NE(std::string::npos, tiledata.get_desc(n.tile).find(n.desc)) << n.tile << " " << tiledata.get_desc(n.tile);
}

TEST_F(WorldTables, CreatureLooksOfTheConfigurationAndTheRulesAreObjectTiles) {
  ASSERT_EQ(0, tiledata.load());
  for (int t : kBodyTiles) EXPECT_TRUE(tiledata.is_valid_tile(t)) << t;
  for (const char* key : {"bcode_dead", "bcode_hallucinating", "bcode_hexed", "bcode_lycan",
                          "bcode_lycan_vamp"})
    EXPECT_TRUE(tiledata.is_valid_tile(common_config.get_hex(key))) << key;
  for (const char* key : {"bcode_container", "bcode_merchant", "bcode_zombie", "bcode_gm",
                          "bcode_ambush_digging", "bcode_torch"})
    EXPECT_TRUE(tiledata.is_valid_tile(server_config.get_hex(key))) << key;
  EXPECT_EQ("", loader_output());
}

TEST_F(WorldTables, BuffsHoldTheFixedIdsAndBothKindsOfValue) {
  const int lines = buffs.load();
  EXPECT_EQ("", loader_output());
  EXPECT_GT(lines, 0);
  EXPECT_TRUE(buffs.exists(2)) << "cool-off of the full heal";
  ASSERT_TRUE(buffs.exists(48));
  EXPECT_EQ(25, buffs.get_type(48)) << "bandage cool-off";
  EXPECT_GT(buffs.get_duration(48), 0) << "bandages take their cool-off from the table";
  bool flat = false, percent = false, shared = false;
  std::set<int> types;
  for (const auto& [id, def] : buffs.defs) {
    const BuffDef* b = &def;
    types.insert(b->type);
    if (b->percent) {
      percent = true;
    } else if (b->value != 0) {
      flat = true;
    }
    if (b->flag && b->duration == -1) shared = true;
  }
  EXPECT_TRUE(flat);
  EXPECT_TRUE(percent);
  EXPECT_TRUE(shared) << "a permanent shared buff for the war banner";
  // Types 0 to 38 have names; the rules also test kind 39 (paying gold for damage).
  for (int t = 0; t <= 39; ++t) EXPECT_TRUE(types.count(t)) << "no buff of type " << t;
}

TEST_F(WorldTables, MountsGoOnLandAndOnTheHighSeasWithDefinedLooks) {
  ASSERT_EQ(0, tiledata.load());
  const int lines = mounts.load();
  EXPECT_EQ("", loader_output());
  EXPECT_GT(lines, 0);
  std::set<char> kinds;
  bool high_seas = false;
  for (int id = 0; id < 100; ++id) {
    const Mount* m = mounts.get_mount(id);
    if (!m) continue;
    kinds.insert(m->mount_type);
    high_seas = high_seas || m->high_seas;
    EXPECT_TRUE(tiledata.is_valid_tile(m->object_code)) << m->name;
    EXPECT_TRUE(tiledata.is_valid_tile(m->left_code)) << m->name;
    EXPECT_TRUE(tiledata.is_valid_tile(m->right_code)) << m->name;
  }
  EXPECT_TRUE(kinds.count('l'));
  EXPECT_TRUE(kinds.count('w'));
  EXPECT_TRUE(high_seas);
}

// Spell names the server configuration names, with the routine each must run.
const struct {
  const char* key;
  const char* function;
} kSpellKeys[] = {
    {"spell_backstab", "bs"},  {"spell_bash", "bash"},       {"spell_heal", "fheal"},
    {"spell_heal_friend", "heal"}, {"spell_kill", "kill"},   {"spell_recall", "recall"},
    {"spell_resurrect", "resurrect"},
};

TEST_F(WorldTables, SpellsRunEveryFunctionAndNameSchoolsClassesAndCostsThatExist) {
  ASSERT_EQ(0, sc.load());
  spells.load();
  EXPECT_EQ("", loader_output());
  std::set<std::string> used, names;
  int count = 0;
  for (int id = 0; id < spells.get_num_spells(); ++id) {
    const spell_struct& s = spells.rows[id];
    if (s.name.empty()) continue;
    ++count;
    EXPECT_TRUE(names.insert(s.name).second) << "name used twice: " << s.name;
    EXPECT_TRUE(is_spell_function(s.func_name)) << s.name << " runs " << s.func_name;
    used.insert(s.func_name);
    EXPECT_NE(-1, s.skill) << s.name << " has no school";
    EXPECT_FALSE(s.text.empty()) << s.name;
    EXPECT_GT(s.circle, 0) << s.name;
    // Every class that may cast it exists and pays in the kind the spell costs.
    EXPECT_FALSE(s.classes.empty()) << s.name;
    for (int16_t cls : s.classes) {
      ASSERT_NE(-1, cls) << s.name << " names a class that does not exist";
      EXPECT_EQ(s.cost_type, sc.get_mana_type(cls)) << s.name << " for " << sc.get_classname(cls);
    }
    // Spoken spells are made of letters and digits, each of which has a word.
    if (spells.cast_with_words(id)) {
      for (char c : s.name) EXPECT_FALSE(spells.get_word(c).empty()) << s.name;
    }
  }
  EXPECT_EQ(count + 1, spells.get_num_spells()) << "only id 0 is left empty";
  for (std::string_view name : spell_function_names)
    EXPECT_TRUE(used.count(std::string(name))) << "no spell runs " << name;
  for (const auto& k : kSpellKeys) {
    const int id = spells.get_spell_id(server_config.get(k.key));
    ASSERT_NE(-1, id) << k.key << " names no spell";
    EXPECT_EQ(k.function, spells.get_spell_func_name(id)) << k.key;
  }
  // Spell names the routines branch on.
  for (const auto& [name, function] : {std::pair{"flu", "flurry"}, std::pair{"snd", "snd"},
                                       std::pair{"bb", "bb"}, std::pair{"mirror", "clone"}}) {
    const int id = spells.get_spell_id(name);
    ASSERT_NE(-1, id) << name;
    EXPECT_EQ(function, spells.get_spell_func_name(id)) << name;
  }
  // The full heal is the spell the cool-off message calls "Vas Mani".
  EXPECT_EQ("Vas Mani", spells.get_full_spell_name(server_config.get("spell_heal"), false));
  // Enchantment values 1 to 5 name spells.
  for (int n = 1; n <= 5; ++n) {
    const int id = static_cast<int>(common_config.get_hex("enchant_" + std::to_string(n)));
    EXPECT_TRUE(spells.is_valid_id(id) && !spells.get_spell_str(id).empty()) << n;
  }
  for (const std::string& school : split_fields(common_config.get("staff_schools"), ","))
    EXPECT_TRUE(spells.is_staff_school(sc.get_skill_nr(school))) << school;
  EXPECT_LE(spells.get_max_level(), server_config.get_int("max_level"));
}

TEST_F(WorldTables, CropsGrowAboveAndBelowGroundAndTheYardsFieldIsPlanted) {
  ASSERT_EQ(0, crops.load_defs());
  EXPECT_EQ(0, crops.load_planted());
  EXPECT_EQ("", loader_output());
  // The wheat field of the Proving Yard (level 4): a ripe plant and one never watered,
  // both of a test account, on the grass at its east end.
  constexpr int YARD = 4;
  ASSERT_EQ(2u, crops.get_plants().size());
  for (const Plant& p : crops.get_plants()) {
    EXPECT_NE(nullptr, crops.find_def(p.crop_id)) << p.x << "," << p.y;
    EXPECT_EQ(YARD, p.level);
    EXPECT_TRUE(p.x >= 25 && p.x <= 27 && p.y >= 14 && p.y <= 16) << p.x << "," << p.y;
    EXPECT_EQ("tester4", p.owner);
  }
  std::set<bool> grounds;
  for (const auto& [id, def] : crops.defs) {
    grounds.insert(def.underground);
    EXPECT_FALSE(def.name.empty()) << id;
    EXPECT_GT(def.yield_count, 0) << def.name;
    EXPECT_GT(def.yield_sides, 0) << def.name;
    // Each crop has a produce of its own, which finds the crop's seed again.
    Item seed;
    EXPECT_EQ(def.returns_seed, crops.find_by_produce(def.produce, seed)) << def.name;
    EXPECT_EQ(BASE_SEED, get_base_code(seed)) << def.name;
    EXPECT_EQ(id, get_modifier(seed)) << def.name;
  }
  EXPECT_EQ((std::set<bool>{false, true}), grounds);
}

}  // namespace
