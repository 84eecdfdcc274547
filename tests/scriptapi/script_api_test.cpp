/*
 * Runs short Lua chunks against the server's global settings and data tables and compares what
 * they return, joined by commas, with an expected string. Tests that need data fill the globals
 * from C++ first, let a script read or change them through the interface, and often look at the
 * C++ object again to see whether a write arrived or was refused. Because those globals are shared
 * by the whole program, the fixture puts them back afterwards, and a test should still set up the
 * entries it relies on. Constants are the exception, being copies held by the script state.
 */
#include <gtest/gtest.h>

#include <tolua++.h>

#include <map>
#include <string>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/tiles.h"
#include "common/utils.h"
#include "tests/scriptapi/script_api_fixture.h"

namespace {

// Writes settings from a script and reads them back in several forms, then confirms from C++ that
// the same object was changed.
TEST_F(ScriptApi, ConfigMethodsReadAndChangeTheSettings) {
  vars = Config("etc/vars.txt");
  // '007' comes back as 7. The missing key c counts from 0, so inc gives 1 and dec by 3 gives -2.
  // Matching keys come out in key order, joined by "::", whatever order they were set in, followed
  // by the prefix as a second result. Hex ffffffff reads as the signed value -1, 7 | 8 is 15, and
  // 1.9 is stored as 1.
  EXPECT_EQ("7,abc,-2,quest_a::quest_b,quest_,nope,-1,true,15,1",
            run("vars:set('a', '007')\n"
                "vars:set('b', 'abc')\n"
                "vars:inc('c')\n"
                "vars:dec('c', 3)\n"
                "vars:set('quest_b', 1) vars:set('quest_a', 2) vars:set('other', 3)\n"
                "local keys, prefix = vars:get_keys_like('quest_')\n"
                "local erased = vars:erase('nope')\n"
                "vars:set('h', 'ffffffff')\n"
                "vars:set('f', 1.9)\n"
                "return vars:get('a'), vars:get('b'), vars:get('c'), keys, prefix, erased,\n"
                "       vars:get_hex('h'), vars:is_true('a'), vars:get_int('a') | 8, vars:get('f')"));
  EXPECT_EQ("7", vars.get("a"));
  EXPECT_EQ("", eval("vars:get('missing')"));
  // Reading a missing key gives an empty string and must not create the key as a side effect.
  EXPECT_FALSE(vars.has_key("missing"));
}

// Extra arguments are refused just like wrong types. A colon call passes the object as argument
// #1, so the table in vars:get({}) is reported as argument #2.
TEST_F(ScriptApi, WrongArgumentsRaiseTheWrapperErrors) {
  const struct {
    const char* chunk;
    const char* error;
  } cases[] = {
      {"vars:get({})", "error in function 'get'."},
      {"vars:get('a', 'b')", "error in function 'get'."},
      {"vars:inc('a', nil)", "error in function 'inc'."},   // an explicit nil is no default
      {"vars.get(nil, 'a')", "invalid 'self' in function 'get'"},
      {"vars:set('a', {})", "error in function 'set'."},  // the first-registered form reports
      {"sc:get_classname('x')", "error in function 'get_classname'."},
      {"buffs:get(nil, 1, 1)", "error in function 'get'."},
      {"mounts:get_mount()", "error in function 'get_mount'."},
      {"trim2(' a ', 1)", "error in function 'trim2'."},  // a number is not a boolean
  };
  for (const auto& c : cases) {
    const std::string result = run(c.chunk);
    EXPECT_TRUE(has(result, std::string("t:1: ") + c.error)) << c.chunk << " gave " << result;
  }
  // The error names the argument that failed.
  EXPECT_TRUE(has(run("vars:get({})"), "argument #2 is 'table'; 'string' expected.")) << run("vars:get({})");
}

// The name server_config is not stored in the script's global table; reading or assigning it goes
// through to the C++ object. That is why rawget finds nil, and why before, taken ahead of the
// assignment, already shows the new value.
TEST_F(ScriptApi, AssigningAGlobalCopiesIntoTheServersObject) {
  server_config = Config("server.cfg");
  server_config.set("port", 7777);
  common_config = Config("dat/common.cfg");
  common_config.set("k", "v");
  EXPECT_EQ("v,nil", run("local before = server_config\n"
                         "server_config = common_config\n"
                         "return before:get('k'), rawget(_G, 'server_config')"));
  EXPECT_EQ("v", server_config.get("k"));
  // The whole object is replaced, not merged: the file name comes along with the keys, and the old
  // port entry is gone.
  EXPECT_EQ("dat/common.cfg", server_config.file_name);
  EXPECT_FALSE(server_config.has_key("port"));

  const std::string refused = run("server_config = 5");
  EXPECT_TRUE(has(refused, "invalid type in variable assignment.")) << refused;
  EXPECT_EQ("v", server_config.get("k"));
  // The refused assignment must not leave a plain 5 in the script's globals either, since that
  // would hide the server's object from later chunks.
  EXPECT_EQ("v", eval("server_config:get('k')"));
}

// Builds a tiny rule set of two classes, one skill and one race, and queries it by number, letter
// and name.
TEST_F(ScriptApi, SkillsClassesQueries) {
  sc = SkillsClasses();
  class_struct warrior;
  warrior.name = "Warrior";
  warrior.letter = 'W';
  warrior.mana_type = 'r';
  class_struct mage;
  mage.number = 1;
  mage.name = "Mage";
  mage.letter = 'M';
  mage.mana_type = 'm';
  sc.classes = {warrior, mage};
  skill_struct sword;
  sword.name = "sword";
  sword.governing_stat = STAT_STR;
  sc.skills = {sword};
  race_struct human;
  human.name = "human";
  // The list holds class numbers, so humans may be class 1, the mage, but not class 0. Race 5 does
  // not exist and gets false.
  human.classes = {1};
  sc.races = {human};
  // Stats are numbered from 1 while these lists start at 0. STAT_STR, which is 1, gives
  // "strength", stat key 2 gives 100, the code of 'd', and stat 0 has an empty name.
  sc.stat_names = {"strength", "dexterity", "intelligence"};
  sc.stat_keys = {'s', 'd', 'i'};
  // Class number 65537 is 65536 + 1 and is cut to 16 bits, so it names class 1, Mage. get_class_nr
  // takes a number as a letter code, 87 being 'W', but a string only as a full name, so 'W' in
  // quotes gives -1.
  EXPECT_EQ("Warrior,Mage,77,0,1,-1,2,1,1,human,rage,mana,1,,strength,100",
            run("return sc:get_classname(0), sc:get_classname(65537), sc:get_short_classname(1),\n"
                "  sc:get_class_nr(87), sc:get_class_nr('Mage'), sc:get_class_nr('W'), sc:max_classes(),\n"
                "  sc:max_skills(), sc:max_races(), sc:get_racename(0), sc:get_mana_type_string(0),\n"
                "  sc:get_mana_type_string(1), sc:get_stat_num('strength'), sc:get_stat_name(0),\n"
                "  sc:get_stat_name(STAT_STR), sc:get_stat_key(2)"));
  EXPECT_EQ("false,true,false", eval("sc:race_can_be_class(0, 0), sc:race_can_be_class(0, 1), sc:race_can_be_class(5, 1)"));
  // The mana type is an object of its own, a new one on every call, collected with its owner.
  EXPECT_EQ("userdata,false", run("local a, b = sc:get_mana_type(0), sc:get_mana_type(0)\n"
                                  "return type(a), a == b"));
  // Makes 200 of these objects, alternating between classes 0 and 1, and then forces a collection,
  // so that freeing them is exercised and not left to chance.
  EXPECT_EQ("ok", run("for i = 1, 200 do sc:get_mana_type(i & 1) end collectgarbage() return 'ok'"));
}

// Valid indexes run from 0 to 4095. A fraction is cut off, so 0.5 reads element 0, while a value
// outside the range is an error and not a wrapped index.
TEST_F(ScriptApi, TileArrayIndexingAndRecords) {
  tiledata.tiles[0] = tile_struct{};
  tiledata.tiles[0].gfx_tile = 12;
  tiledata.tiles[4095].gfx_tile = 40;
  tiledata.tiles[2].gfx_tile = 3;
  EXPECT_EQ("12,12,40", eval("tiledata.tiles[0].gfx_tile, tiledata.tiles[0.5].gfx_tile, tiledata.tiles[4095].gfx_tile"));
  for (const char* index : {"4096", "-1", "1e12"}) {
    const std::string result = eval(std::string("tiledata.tiles[") + index + "]");
    EXPECT_TRUE(has(result, "array indexing out of range.")) << index << ": " << result;
  }
  EXPECT_TRUE(has(eval("tiledata.tiles['x']"), "invalid type in array indexing."));

  // Fields write through to the table; a character field keeps the low 8 bits.
  EXPECT_EQ("65", run("local t = tiledata.tiles[0]\nt.typ = 321\nt.anims = 7\nreturn t.typ"));
  // The script stored 321, which is 256 + 65, so the low 8 bits leave 65, the code of 'A'.
  EXPECT_EQ('A', tiledata.tiles[0].typ);
  EXPECT_EQ(7, tiledata.tiles[0].anims);

  // A whole element takes a copy of a tile_struct and refuses anything else.
  EXPECT_EQ("12", run("tiledata.tiles[1] = tiledata.tiles[0]\nreturn tiledata.tiles[1].gfx_tile"));
  // The 7 was written to tile 0 by the earlier chunk, so finding it here shows that the copy took
  // the other fields along with gfx_tile.
  EXPECT_EQ(7, tiledata.tiles[1].anims);
  // The value vars is an object too, but of another class, so the check has to look at the class
  // and not merely at whether it is an object. Tile 2 must keep its 3 after each refusal.
  for (const char* value : {"5", "nil", "vars", "{}"}) {
    const std::string result = run(std::string("tiledata.tiles[2] = ") + value);
    EXPECT_TRUE(has(result, "invalid type in variable assignment.")) << value << ": " << result;
    EXPECT_EQ(3, tiledata.tiles[2].gfx_tile);
  }
  // The value is a proper tile here, so only the index can be at fault.
  EXPECT_TRUE(has(run("tiledata.tiles[4096] = tiledata.tiles[0]"), "array indexing out of range."));
}

// get_mount hands scripts the record inside the table and not a copy, so a field assigned through
// it is seen by the next lookup. An unknown id gives nil for the record and 0 for the speed.
TEST_F(ScriptApi, MountRecordsAreTheTablesOwn) {
  Mounts table;
  Mount horse;
  horse.id = 3;
  horse.name = "horse";
  horse.speed = 4;
  horse.mount_type = MOUNT_LAND;
  horse.left_code = 100;
  horse.right_code = 101;
  table.mounts[3] = horse;
  mounts = table;
  // Southeast uses the right-facing code, 101, while south and direction 0 use the left-facing
  // one, 100. Directions are cut to 16 bits: 65536 + DIR_NORTH becomes 1, north, and gives 101,
  // while 65536 becomes 0 and gives 100.
  EXPECT_EQ("horse,108,nil,101,100,100,4,0,101,100",
            eval("mounts:get_mount(3).name, mounts:get_mount(3).mount_type, mounts:get_mount(99),\n"
                 "mounts:get_mount_code(3, DIR_SOUTHEAST), mounts:get_mount_code(3, DIR_SOUTH),\n"
                 "mounts:get_mount_code(3, 0), mounts:get_mount_speed(3), mounts:get_mount_speed(99),\n"
                 "mounts:get_mount_code(3, 65536 + DIR_NORTH), mounts:get_mount_code(3, 65536)"));
  EXPECT_EQ("65", run("local m = mounts:get_mount(3)\nm.mount_type = 321\nm.high_seas = true\nreturn m.mount_type"));
  EXPECT_EQ('A', mounts.get_mount(3)->mount_type);
  EXPECT_TRUE(mounts.get_mount(3)->high_seas);
  const std::string refused = run("mounts:get_mount(3).speed = 'fast'");
  EXPECT_TRUE(has(refused, "invalid type in variable assignment.")) << refused;
}

TEST_F(ScriptApi, BuffTotalsOverACreaturesBuffTable) {
  Buffs table;
  BuffDef regen;
  regen.id = 1;
  regen.type = BUFF_HP;
  regen.value = 10;
  regen.percent = true;
  // Starts as a copy so that the type stays BUFF_HP; both buffs then add to the same total.
  BuffDef flat = regen;
  flat.id = 2;
  flat.value = 5;
  flat.percent = false;
  table.defs = {{1, regen}, {2, flat}};
  buffs = table;
  std::map<int, int> active = {{1, 3}, {2, -1}};
  // This pushes the map's address under a type name that the binding checks. Lua does not take
  // ownership, so the map must stay alive while scripts use it.
  tolua_pushusertype(script.L, &active, "std::map<int,int>");
  lua_setglobal(script.L, "active");
  std::map<int, int> none;
  tolua_pushusertype(script.L, &none, "std::map<int,int>");
  lua_setglobal(script.L, "none");
  // Buff 2 adds a flat 5, though its entry holds -1, and buff 1 adds 10 percent of the last
  // argument. For 3 that is 0.3, raised to 1, giving 6; for 14 it is 1.4, rounded to 1, giving 6;
  // for 15 it is 1.5, rounded to 2, giving 7. No buff of the asked type, or an empty map, gives 0.
  EXPECT_EQ("6,6,7,0,0", eval("buffs:get(active, BUFF_HP, 3), buffs:get(active, BUFF_HP, 14),"
                              "buffs:get(active, BUFF_HP, 15), buffs:get(active, BUFF_MANA, 15),"
                              "buffs:get(none, BUFF_HP, 15)"));
}

TEST_F(ScriptApi, TextFunctions) {
  // The call returns two values, the escaped text and then the text as it was passed in.
  EXPECT_EQ("it\\'s,it's", eval("add_slashes(\"it's\")"));
  // Quotes are stripped only when the second argument is true, and then both closing ones go. An
  // explicit nil is accepted here and counts as false.
  EXPECT_EQ("x,'x',x", eval("trim2(\" 'x'' \", true), trim2(\" 'x' \"), trim2(' x ', nil)"));
  // Case changes leave '{' alone, removing the clan tag keeps the space before it, and an empty
  // string counts as alphanumeric.
  EXPECT_EQ("a_b,a b,ab{,AB{,Ab,Name ,true,false",
            eval("add_us2('a b'), rm_us2('a_b'), to_lower('aB{'), to_upper('aB{'), capitalise_first_letter('ab'),"
                 "strip_clan_tag('Name [clan]'), is_alphanumeric(''), is_alphanumeric('a b')"));
}

TEST_F(ScriptApi, ConstantsCarryTheProgramsValues) {
  EXPECT_EQ("108,102,119,97,0,8,0,3,0,8,38",
            eval("MOUNT_LAND, MOUNT_FLYING, MOUNT_WATER, MOUNT_ANPHIBIOUS, DIR_NONE, DIR_NORTHWEST,"
                 "STAT_NONE, STAT_INTEL, BUFF_INT, BUFF_HoT, BUFF_RAGE_GAIN"));
  // Constants are plain globals: a script may overwrite its own copy.
  EXPECT_EQ("5", run("DIR_NORTH = 5 return DIR_NORTH"));
  // The script's DIR_NORTH = 5 changed only its own global; the C++ constant is still 1.
  EXPECT_EQ(1, DIR_NORTH);
}

// Every constant the interface registers, with the value scripts must read.
TEST_F(ScriptApi, EveryConstantHasItsValue) {
  // Pairs are separated by spaces, so each piece of the string has to end with one or two entries
  // would run together.
  const std::string expected =
      "MOUNT_LAND=108 MOUNT_FLYING=102 MOUNT_WATER=119 MOUNT_ANPHIBIOUS=97 DIR_NONE=0 DIR_NORTH=1 "
      "DIR_NORTHEAST=2 DIR_EAST=3 DIR_SOUTHEAST=4 DIR_SOUTH=5 DIR_SOUTHWEST=6 DIR_WEST=7 DIR_NORTHWEST=8 "
      "MAT_ORDINARY=0 MAT_STEEL=1 MAT_IRON=2 MAT_COPPER=3 MAT_BRASS=4 MAT_BONE=5 MAT_SILVER=6 MAT_GOLD=7 "
      "MAT_ZINC=8 MAT_DIAMOND=9 MAT_TOXIC=10 MAT_VAMPYRIC=11 MAT_BLACKROCK=12 MAT_GLASS=13 "
      "MAT_ADAMANTIUM=14 MAT_CRYSTAL=15 MAT_MITHRIL=16 MAT_RUNED=17 MAT_ADDLED=18 MAT_THORIUM=19 "
      "MAT_BARBED=20 MAT_LAST=255 SMAT_MR=16 SMAT_MRS=32 SMAT_MRD=48 SMAT_MRI=64 SMAT_Vig=80 SMAT_VigS=96 "
      "SMAT_VigD=112 SMAT_VigI=128 SMAT_NV=144 SMAT_NVS=160 SMAT_NVD=176 SMAT_NVI=192 MP_ORDINARY=0 "
      "MP_WEAPON_BONUS=1 MP_INT_BONUS=2 MP_STR_BONUS=3 MP_DEX_BONUS=4 MP_VIGOUR=5 MP_NIGHTVISION=6 "
      "MP_ARMOUR_BONUS=7 MP_ENCHANTED=8 MP_LEECHING=9 MP_MAGIC_RESISTANCE=10 MP_SKILL_BONUS=11 "
      "MP_HEALTH_STATUS=12 MP_NOTUSED=13 MP_INFLICT_STATUS=14 MP_MISC=15 MP_LAST=16 DIET_CARNIVORE=99 "
      "DIET_HERBIVORE=104 DIET_OMNIVORE=111 DIET_METALLIVORE=109 DIET_NOTHING=110 ITEM_INVALID=0 "
      "ITEM_NOTHING=48 ITEM_HAT=104 ITEM_TORSO=97 ITEM_SHIELD=115 ITEM_WEAPON=87 ITEM_BOOTS=98 "
      "ITEM_GLOVES=103 ITEM_AMULET=109 ITEM_TROUSERS=116 ITEM_RING=114 ITEM_MISC=120 ITEM_FOOD=70 "
      "ITEM_FURNISHING=102 ITEM_USEDIR=105 ITEM_PSEUDO=88 ITEM_IMMOVABLE=73 ITEM_BOOK=66 ITEM_SIGIL=83 "
      "ITEM_AMMO=65 ITEM_BELT=101 W_GUNS=103 W_ENERGY=101 W_MELEE=109 W_UNARMED=117 W_THROWN=116 W_MAGE=112 "
      "W_BOWS=98 W_NOTAWEAPON=120 A_LIGHT=108 A_MEDIUM=109 A_HEAVY=104 A_NA=97 A_UNARMOURED=117 WD_MAGE=109 "
      "WD_BLUDGEONING=98 WD_SLASHING=115 WD_PIERCING=112 WD_ENERGY=101 WD_GUN=103 STAT_NONE=0 STAT_STR=1 "
      "STAT_DEX=2 STAT_INTEL=3 BUFF_INT=0 BUFF_DEX=1 BUFF_STR=2 BUFF_NOTUSED=3 BUFF_HP=4 BUFF_MANA=5 "
      "BUFF_AS=6 BUFF_AC=7 BUFF_HoT=8 BUFF_DoT=9 BUFF_NV=10 BUFF_RES_ARCANE=11 BUFF_RES_FIRE=12 "
      "BUFF_RES_POISON=13 BUFF_RES_VAMP=14 BUFF_RES_LIGHTNING=15 BUFF_RES_COLD=16 BUFF_RES_CLONE=17 "
      "BUFF_RES_PARALYSE=18 BUFF_MR=19 BUFF_XP=20 BUFF_VAMP_ATTACK=21 BUFF_VAM_COOLOFF=22 "
      "BUFF_HEALING_POT=23 BUFF_MANA_POT=24 BUFF_BANDAGE_COOLOFF=25 BUFF_LIGHTNING_ATTACKS=26 "
      "BUFF_FIRE_ATTACKS=27 BUFF_FREEZING_ATTACKS=28 BUFF_DODGE=29 BUFF_VENOM_ATTACK=30 "
      "BUFF_DAMAGE_GIVEN=31 BUFF_DAMAGE_TAKEN=32 BUFF_2H_ATTACK_SPEED=33 BUFF_REFLECT=34 "
      "BUFF_FRAGILE_HoT=35 BUFF_75_25=36 BUFF_LOOT_QUALITY=37 BUFF_RAGE_GAIN=38 ";
  // The chunk splits the string into name and value, compares each with the global of that name,
  // and collects mismatches after the comma. A missing global is nil and so counts as wrong. The
  // 152 guards against pairs being lost from the string, so adding a constant means adding its
  // pair and raising the count.
  EXPECT_EQ("152,", run("local n, wrong = 0, ''\n"
                        "for name, value in ('" + expected + "'):gmatch('(%S+)=(%S+)') do\n"
                        "  n = n + 1\n"
                        "  if _G[name] ~= tonumber(value) then wrong = wrong .. name .. '=' .. tostring(_G[name]) .. ' ' end\n"
                        "end\n"
                        "return n .. ',' .. wrong"));
}

}  // namespace
