// The script host: loading the script folders, the module path, crash reports, the
// instruction limit, the result readers and the functions the host registers itself.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "common/config.h"
#include "common/data/instances.h"
#include "services/script_hooks.h"
#include "tests/server/script_host_fixture.h"
#include "world/creatures/creature_scripts.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

namespace {

using ScriptHost = ScriptHostTest;

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ScriptHost, LoadsTheScriptFilesInNameOrder) {
  script("scripts/b.lua", "order = (order or '') .. 'b'\n");
  script("scripts/a.lua", "order = (order or '') .. 'a'\nfunction load_map_000(level, flag) map0 = level .. tostring(flag) end\n");
  script("scripts/c.lua", "order = order .. 'c' .. (7 | 8)\n");  // the dialect, and the globals of earlier files
  // The host takes names that end in lower-case .lua; this file and init.LUA would each replace
  // order if they were loaded.
  script("scripts/notes.lua.txt", "order = 'notes'\n");
  script("scripts/init.LUA", "order = 'upper case'\n");
  script("scripts/.hidden.lua", "order = (order or '') .. 'h'\n");
  start();
  // The files are written with b before a, so the result shows name order and not the order of
  // writing: h, a, b, then c and 7 | 8, which is 15.
  EXPECT_EQ("habc15", lua("return order")) << log_text();  // ".hidden.lua" sorts first
  EXPECT_EQ(0, script_load_map(0, true));
  EXPECT_EQ("0true", lua("return map0"));
  EXPECT_TRUE(logged("Loading scripts in scripts ...")) << log_text();
  EXPECT_TRUE(logged("load scripts rc=0")) << log_text();
  EXPECT_FALSE(logged("lua script crashed"));
}

TEST_F(ScriptHost, ABrokenFileIsCountedAndTheOthersStillLoad) {
  script("scripts/a.lua", "x = \n");                        // does not compile
  script("scripts/b.lua", "loaded_b = true\n");
  script("scripts/c.lua", "error({})\n");                   // an error that is no text
  script("scripts/d.lua", "error('100% broken')\n");        // '%' stays as it is
  start();
  EXPECT_EQ("true", lua("return loaded_b"));
  const std::string log = log_text();
  EXPECT_NE(std::string::npos, log.find("status=1, scripts/a.lua:2: unexpected symbol near '<eof>'")) << log;
  EXPECT_NE(std::string::npos, log.find("problem opening scripts/a.lua ...")) << log;
  EXPECT_NE(std::string::npos, log.find("status=1, (error with no message)")) << log;
  EXPECT_NE(std::string::npos, log.find("status=1, scripts/d.lua:1: 100% broken")) << log;
  EXPECT_NE(std::string::npos, log.find("load scripts rc=3")) << log;
}

TEST_F(ScriptHost, TheSecondFolderAndTheModulePath) {
  // helper is a global set by scripts/a.lua, so this works because the second folder is loaded
  // after the first; 21 shifted left by one is 42.
  script("extra/z.lua", "from_extra = helper.twice(21)\n");
  // require runs while the scripts are being loaded, so the module path has to be set before the
  // first file.
  script("scripts/a.lua", "helper = require('helper')\n");
  script("scripts/includes/helper.lua", "return { twice = function(n) return n << 1 end }\n");
  script("scripts/includes/other.lua", "included = true\n");
  server_config.set("scripts2", "extra");
  start();
  EXPECT_EQ("42", lua("return from_extra")) << log_text();
  EXPECT_EQ("scripts/?.lua;extra/?.lua;scripts/includes/?.lua", lua("return LUA_PATH"));
  EXPECT_EQ("scripts/?.lua;extra/?.lua;scripts/includes/?.lua", lua("return package.path"));
  EXPECT_TRUE(logged("Loading scripts in extra ..."));
  // The includes folder is only searched, never loaded.
  EXPECT_EQ("nil", lua("return included"));
}

TEST_F(ScriptHost, MissingFolders) {
  // remove() deletes a folder when it is empty, which holds here because the test has written no
  // script.
  std::filesystem::remove(dir_.file("scripts"));
  server_config.set("scripts2", "nowhere");
  start();
  EXPECT_TRUE(logged("scripts directory not found. No scripts loaded.")) << log_text();
  EXPECT_TRUE(logged("nowhere directory not found. No scripts loaded.")) << log_text();
  // An absent folder is logged but not counted as a failure, and below it still takes its place in
  // the search path.
  EXPECT_TRUE(logged("load scripts rc=0"));
  EXPECT_EQ("scripts/?.lua;nowhere/?.lua;scripts/includes/?.lua", lua("return package.path"));
}

TEST_F(ScriptHost, WithoutASecondFolderOneFolderIsSearched) {
  start();
  EXPECT_EQ("scripts/?.lua;scripts/includes/?.lua", lua("return LUA_PATH"));
  EXPECT_EQ("scripts/?.lua;scripts/includes/?.lua", lua("return package.path"));
  EXPECT_EQ(1u, count_of(log_text(), "Loading scripts in"));
}

TEST_F(ScriptHost, AFailedHookIsLoggedAndTheNextCallWorks) {
  script("scripts/a.lua",
         "calls = 0\n"
         "function every_minute()\n"
         "  calls = calls + 1\n"
         "  if calls == 1 then error('boom\\nsecond line') end\n"
         "end\n");
  start();
  EXPECT_EQ(1, script_every_minute());
  EXPECT_TRUE(logged("lua script crashed [scripts/a.lua:4: boom")) << log_text();
  EXPECT_TRUE(logged("second line][func=every_minute]")) << log_text();
  EXPECT_EQ(0, script_every_minute());
  EXPECT_EQ("2", lua("return calls"));
  EXPECT_EQ(0, lua_gettop(lua_state));  // a hook leaves nothing on the stack
}

TEST_F(ScriptHost, AMissingFunctionIsCalledLikeAnyValue) {
  start();
  // nil with a __call metamethod is callable: the hook runs it.
  lua("debug.setmetatable(nil, { __call = function(_, id) called_with = id end })");
  // Lua passes the called value itself first, here nil, so the hook's 4 arrives as the second
  // argument.
  EXPECT_EQ(0, script_level_up(4));
  EXPECT_EQ("4", lua("return called_with"));
  lua("debug.setmetatable(nil, nil)");
  EXPECT_EQ(1, script_level_up(4));
  // A global that is no function fails, reported even by a quiet hook.
  lua("level_up = 5");
  EXPECT_EQ(1, script_level_up(4));
  EXPECT_TRUE(logged("lua script crashed [attempt to call a number value][func=level_up]")) << log_text();
  EXPECT_EQ(0, lua_gettop(lua_state));
}

TEST_F(ScriptHost, RunawayScriptsAreStopped) {
  script("scripts/a.lua",
         "function every_minute() while true do end end\n"
         // Catching the error does not help: once stopped, every instruction fails.
         "function mob_hits() while true do pcall(function() while true do end end) end end\n"
         "function hit(a, b) return a + b end\n");
  start();
  // The limit counts instructions: the log says how many each ran.
  EXPECT_EQ(1, script_every_minute());
  // The inner pcall catches the first stop, but the next instruction of the outer loop fails
  // again, outside that pcall, and ends the hook.
  EXPECT_EQ(1, script_mob_hits(100, 0));
  EXPECT_TRUE(logged("lua script crashed [scripts/a.lua:1: script stopped after 10000000 instructions][func=every_minute]"))
      << log_text();
  EXPECT_TRUE(logged("script stopped after 10000000 instructions][func=mob_hits]")) << log_text();
  // The limit is gone once the hook has ended: the next hook runs normally.
  clear_log();
  // hit returns 3, but its caller does not read that; the 0 says that the function ran.
  EXPECT_EQ(0, script_hit(1, 2));
  EXPECT_EQ("", log_text());
}

// The script's way back into the server for the nesting test: runs the every_minute hook.
int run_every_minute_hook(lua_State* L) {
  lua_pushnumber(L, script_every_minute());
  return 1;
}

TEST_F(ScriptHost, NestedHooksShareTheLimitAndTheName) {
  script("scripts/a.lua",
         "function every_minute() while true do end end\n"
         "function mob_dies() inner_rc = nested() after_inner = true end\n");
  start();
  // Registered after start() because it needs the open state; mob_dies looks the name up when it
  // is called.
  lua_register(lua_state, "nested", run_every_minute_hook);
  EXPECT_EQ(1, script_mob_dies(100, -1));
  // The outer function is stopped too, and its report names the inner hook, whose name
  // replaced its own.
  const std::string log = log_text();
  // The inner hook reports first, since it ends first. The second search starts one character
  // further on and must find another report, that of the outer hook.
  const size_t first = log.find("][func=every_minute]");
  ASSERT_NE(std::string::npos, first) << log;
  EXPECT_NE(std::string::npos, log.find("][func=every_minute]", first + 1)) << log;
  // nested() does return, but the limit stops mob_dies before the result is stored, so neither
  // global is set.
  EXPECT_EQ("nil", lua("return inner_rc"));
  EXPECT_EQ("nil", lua("return after_inner"));
  EXPECT_EQ("every_minute", current_hook_name());
}

TEST_F(ScriptHost, LevelHooksAreTraced) {
  script("scripts/a.lua", "function load_instance_005() end\n");
  start();
  trace_on = true;
  trace_path = dir_.file("trace.txt");
  // Each outermost scope starts the trace file afresh.
  script_load_map(7, true);
  std::string trace = slurp(trace_path);
  EXPECT_NE(std::string::npos, trace.find("* script load map : load_map_007")) << trace;
  EXPECT_NE(std::string::npos, trace.find("* script load map : rc=1")) << trace;
  script_load_instance(300, 5);
  trace = slurp(trace_path);
  EXPECT_NE(std::string::npos, trace.find("* script load instance : load_instance_005")) << trace;
  EXPECT_NE(std::string::npos, trace.find("* script load instance : rc=0")) << trace;
  EXPECT_NE(std::string::npos, trace.find("* run_script function enter")) << trace;
}

// Each value is read by three hooks, as an int, as an item code and as text. Fractions are cut
// towards zero, so -2.9 gives -2; 4294967295 wraps to -1; a string is converted when it reads as a
// number, so '0x1f' gives 31; nil, true, a table and 1e300 give 0. As text, numbers are formatted,
// while nil, true and a table give empty text.
TEST_F(ScriptHost, ResultReaders) {
  start();
  const struct {
    const char* value;
    int number;
    const char* text;
  } cases[] = {
      {"12", 12, "12"},          {"'12'", 12, "12"},        {"2.9", 2, "2.9"},   {"-2.9", -2, "-2.9"},
      {"4294967295", -1, "4294967295"},  {"'0x1f'", 31, "0x1f"},  {"nil", 0, ""},  {"true", 0, ""},
      {"{}", 0, ""},             {"'words'", 0, "words"},   {"1e300", 0, "1e+300"},
  };
  for (const auto& c : cases) {
    lua(std::string("function get_random_item() return ") + c.value + " end function make_title() return " +
        c.value + " end");
    EXPECT_EQ(c.number, script_call_named_int("get_random_item")) << c.value;
    EXPECT_EQ(Item(c.number), script_get_random_item()) << c.value;
    EXPECT_EQ(c.text, script_make_title(0)) << c.value;
  }
  EXPECT_EQ(0, lua_gettop(lua_state));
}

TEST_F(ScriptHost, ServerFunctionsOfTheHost) {
  Player& p = player_table[2];
  p.in_use = true;
  p.hp = 17;
  p.mana = 4;
  p.x = 10;
  p.y = 11;
  p.map_level = 12;
  start();
  // The two maximums are left out here because the test does not set them; the next check compares
  // them with the player's own methods.
  EXPECT_EQ("17,4,10,11,12", lua("local hp, hpmax, mana, manamax = get_hp_and_mana(2) "
                                 "local x, y, l = get_xyz(2) return table.concat({hp, mana, x, y, l}, ',')"));
  EXPECT_EQ("true", lua("local a, b, c, d = get_hp_and_mana(2) return b == get_player_ptr(2):get_hp_max() and "
                        "d == get_player_ptr(2):get_mana_max()"));
  // A slot not in use and the ids 99999 and -1 give no results at all, which select('#') shows as
  // 0; a nil would count as 1.
  EXPECT_EQ("0,0,0", lua("return select('#', get_hp_and_mana(3)) .. ',' .. select('#', get_xyz(99999)) .. ',' .. "
                         "select('#', get_xyz(-1))"));
  EXPECT_NE(std::string::npos, lua("return get_xyz('x')").find("bad argument #1 to 'get_xyz'"));
  lua("_ALERT('something odd')");
  EXPECT_TRUE(logged("lua error: something odd")) << log_text();
}

TEST_F(ScriptHost, TheWorldsSeamsReachTheScriptsWhileTheStateIsOpen) {
  script("scripts/a.lua",
         "function get_boss_name(m) return 'Big ' .. m.name end\n"
         "function get_instance_visitor_time(level) return level * 2 end\n");
  start();
  Monster m;
  m.name = "rat";
  EXPECT_EQ("Big rat", creature_scripts.get_boss_name(&m));
  EXPECT_EQ(20, instance_hooks.visitor_minutes(10));
  // The fixture's guard calls close_scripts() again at the end, so closing twice has to be
  // allowed.
  close_scripts();
  EXPECT_EQ(nullptr, lua_state);
  EXPECT_EQ("", creature_scripts.get_boss_name(&m));
  EXPECT_EQ(CreatureScriptCallers().get_boss_name, creature_scripts.get_boss_name) << "the callers are removed";
  EXPECT_EQ(1, instance_hooks.visitor_minutes(10));
  // Without a script state every hook fails quietly.
  clear_log();
  // mob_hits logs a crash when its function is absent from an open state; with no state it returns
  // its failure value in silence.
  EXPECT_EQ(1, script_mob_hits(100, 0));
  EXPECT_EQ("", script_make_title(0));
  EXPECT_EQ("", log_text());
}

TEST_F(ScriptHost, ScriptErrorsShownToPlayers) {
  const struct {
    const char* server_id;
    bool shown;
  } cases[] = {{"A", true}, {"X", true}, {"B", false}, {"a", false}, {"AX", false}, {"", false}};
  // The id has to equal A or X, in upper case; AX contains both and is still refused.
  for (const auto& c : cases) {
    server_config.set("server_id", c.server_id);
    EXPECT_EQ(c.shown, script_errors_shown_to_players()) << c.server_id;
  }
  server_config.erase("server_id");
  EXPECT_FALSE(script_errors_shown_to_players());
  // The carriage return and each newline turn into one space apiece, so the pair after bad leaves
  // two spaces.
  EXPECT_EQ("lua script crashed [a.lua:1: bad  thing here][func=f]",
            script_crash_text_for_players("lua script crashed [a.lua:1: bad\r\nthing\nhere][func=f]"));
}

}  // namespace
