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
#include "scriptapi/script_api.h"
#include "tests/script_runner.h"

namespace {

// A script state with the interface open. The tests set the server's tables up from C++
// and look at them through scripts written in the dialect.
class ScriptApi : public ::testing::Test {
 protected:
  void SetUp() override { EXPECT_EQ(1, drel_script_api_open(script.L)); }
  std::string run(const std::string& chunk) { return script.run(chunk); }
  std::string eval(const std::string& expr) { return script.eval(expr); }
  // Whether `text` holds `part`, for error messages that the run time extends.
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  ScriptRunner script;
};

TEST_F(ScriptApi, ConfigMethodsReadAndChangeTheSettings) {
  vars = Config("etc/vars.txt");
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
  EXPECT_FALSE(vars.has_key("missing"));
}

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

TEST_F(ScriptApi, AssigningAGlobalCopiesIntoTheServersObject) {
  server_config = Config("server.cfg");
  server_config.set("port", 7777);
  common_config = Config("dat/common.cfg");
  common_config.set("k", "v");
  EXPECT_EQ("v,nil", run("local before = server_config\n"
                         "server_config = common_config\n"
                         "return before:get('k'), rawget(_G, 'server_config')"));
  EXPECT_EQ("v", server_config.get("k"));
  EXPECT_EQ("dat/common.cfg", server_config.file_name);
  EXPECT_FALSE(server_config.has_key("port"));

  const std::string refused = run("server_config = 5");
  EXPECT_TRUE(has(refused, "invalid type in variable assignment.")) << refused;
  EXPECT_EQ("v", server_config.get("k"));
  EXPECT_EQ("v", eval("server_config:get('k')"));
}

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
  human.classes = {1};
  sc.races = {human};
  sc.stat_names = {"strength", "dexterity", "intelligence"};
  sc.stat_keys = {'s', 'd', 'i'};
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
  EXPECT_EQ("ok", run("for i = 1, 200 do sc:get_mana_type(i & 1) end collectgarbage() return 'ok'"));
}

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
  EXPECT_EQ('A', tiledata.tiles[0].typ);
  EXPECT_EQ(7, tiledata.tiles[0].anims);

  // A whole element takes a copy of a tile_struct and refuses anything else.
  EXPECT_EQ("12", run("tiledata.tiles[1] = tiledata.tiles[0]\nreturn tiledata.tiles[1].gfx_tile"));
  EXPECT_EQ(7, tiledata.tiles[1].anims);
  for (const char* value : {"5", "nil", "vars", "{}"}) {
    const std::string result = run(std::string("tiledata.tiles[2] = ") + value);
    EXPECT_TRUE(has(result, "invalid type in variable assignment.")) << value << ": " << result;
    EXPECT_EQ(3, tiledata.tiles[2].gfx_tile);
  }
  EXPECT_TRUE(has(run("tiledata.tiles[4096] = tiledata.tiles[0]"), "array indexing out of range."));
}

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
  EXPECT_EQ("horse,108,nil,101,100,100,4,0",
            eval("mounts:get_mount(3).name, mounts:get_mount(3).mount_type, mounts:get_mount(99),\n"
                 "mounts:get_mount_code(3, DIR_SOUTHEAST), mounts:get_mount_code(3, DIR_SOUTH),\n"
                 "mounts:get_mount_code(3, 0), mounts:get_mount_speed(3), mounts:get_mount_speed(99)"));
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
  BuffDef flat = regen;
  flat.id = 2;
  flat.value = 5;
  flat.percent = false;
  table.defs = {{1, regen}, {2, flat}};
  buffs = table;
  std::map<int, int> active = {{1, 3}, {2, -1}};
  tolua_pushusertype(script.L, &active, "std::map<int,int>");
  lua_setglobal(script.L, "active");
  std::map<int, int> none;
  tolua_pushusertype(script.L, &none, "std::map<int,int>");
  lua_setglobal(script.L, "none");
  EXPECT_EQ("6,6,7,0,0", eval("buffs:get(active, BUFF_HP, 3), buffs:get(active, BUFF_HP, 14),"
                              "buffs:get(active, BUFF_HP, 15), buffs:get(active, BUFF_MANA, 15),"
                              "buffs:get(none, BUFF_HP, 15)"));
}

TEST_F(ScriptApi, TextFunctions) {
  EXPECT_EQ("it\\'s,it's", eval("add_slashes(\"it's\")"));
  EXPECT_EQ("x,'x',x", eval("trim2(\" 'x'' \", true), trim2(\" 'x' \"), trim2(' x ', nil)"));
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
  EXPECT_EQ(1, DIR_NORTH);
}

}  // namespace
