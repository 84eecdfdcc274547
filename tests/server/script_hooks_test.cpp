// Every hook of the server, as one table: the arguments the script function receives, the
// result the caller reads when the function ran, and the caller's failure value when the
// function is missing (silently for the quiet hooks, with a crash report for the others).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "services/script_hooks.h"
#include "tests/server/script_host_fixture.h"
#include "world/creatures/creature_scripts.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

namespace {

// The overloads turn each hook's result into text, so one table can hold hooks of different result
// types. A bool needs its own overload: without it, it would be promoted to int and read as 1
// instead of true, and the table could not tell a flag hook from one that returns a number.
std::string show(int v) { return std::to_string(v); }
std::string show(bool v) { return v ? "true" : "false"; }
std::string show(const std::string& v) { return v; }
std::string show(const Item& v) {
  char text[24];
  // The code is printed as unsigned hex, as describe prints it in Lua with its modulo 4294967296,
  // so both sides of a row use one notation: code 0x1f3 gives Item:1f3 and code 0 gives Item:0.
  std::snprintf(text, sizeof text, "Item:%x", static_cast<unsigned>(v.code));
  return text;
}
// For the hooks that give their caller nothing.
template <class F>
std::string nothing(F f) {
  // Both outcomes of such a hook read as a dash, so its row tells success from failure by seen and
  // by the log alone.
  f();
  return "-";
}

// Defines a script function under the hook's name that writes what it received into `seen`
// (objects by class and name, items by code) and returns the given values.
constexpr const char* kRecorder = R"(
  function describe(v)
    local t = type(v)
    if t == 'string' then return "'" .. v .. "'" end
    if t == 'table' then
      local parts = {}
      for i, x in ipairs(v) do parts[i] = describe(x) end
      return '{' .. table.concat(parts, ',') .. '}'
    end
    if t == 'userdata' then
      local class = tolua.type(v)
      if class == 'Item' then return 'Item:' .. string.format('%x', v:intVal() % 4294967296) end
      return class .. ':' .. v.name
    end
    return tostring(v)
  end
  function hook_with(name, ...)
    local results, n = {...}, select('#', ...)
    _G[name] = function(...)
      local parts = {}
      for i = 1, select('#', ...) do parts[i] = describe((select(i, ...))) end
      seen = table.concat(parts, ',')
      return unpack(results, 1, n)
    end
  end
)";

// No script file is written here, so the host starts without hook functions; a test defines each
// one through lua() and can take it away again by setting the global to nil.
class ScriptHooks : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    std::filesystem::create_directories(dir_.file("dat"));
    std::filesystem::copy_file(std::string(DREL_TEST_DATA) + "/monsters/dat/spells.txt", dir_.file("dat/spells.txt"));
    spells.load();
    // The spell_harm row expects this id as its second argument. A failure here ends the set-up
    // and the test body is skipped.
    ASSERT_EQ(2, spells.get_spell_id("harm"));
    // A named item of base 0x600 that looks like the plain item 0xa3 while unidentified.
    wl.defs[0x600] = std::make_unique<item_def_struct>(0x600, "Dawnbringer", ITEM_WEAPON);
    // This is why the relic row calls use_0a3, the name made from the parent's code, while the
    // script still receives the item's real code 0x600, which is 1536.
    wl.defs[0x600]->parent_code = 0xa3;
    // The recorder needs an open Lua state, so start() comes first. Its chunk returns nothing,
    // which lua() shows as nil; a syntax error would come back as text beginning with "error: ".
    start();
    ASSERT_EQ("nil", lua(kRecorder));
    rat.name = "rat";
    // The spaces matter: the quest hook drops them and looks for check_for_quest_BobtheSmith,
    // while the script sees the full name.
    npc.name = "Bob the Smith";
    hero.name = "Hero";
    mage.name = "mage";
    foe.name = "foe";
  }

  Monster rat, npc;
  Player hero;
  Sentient mage, foe;
  // A hook named after an item uses its code as three lower-case hex digits, so 0x1f gives use_01f
  // and 0x5f7 gives use_5f7. The use hooks also pass the code as a plain number, here 31 and 1527.
  Item sword{0x1f}, charm{0x5f7}, relic{0x600}, food{0x3a5};
};

// One row drives two runs of the same call, first with the script function defined and then with
// it removed, so call must be repeatable and must not depend on what the first run did.
struct HookCase {
  const char* func;                   // the script function's name
  std::function<std::string()> call;  // the host function, its result shown as text
  // Written in the notation of describe: strings in single quotes, lists in braces, objects as
  // class and name, numbers and booleans through tostring. An empty text means that the function
  // was called without arguments.
  const char* seen;                   // the arguments as the script function receives them
  // Pasted into the Lua chunk as source, so a string needs its own quotes, as in 'Big Rat', and an
  // empty text makes the function return nothing at all.
  const char* returns;                // what the script function returns (Lua values)
  const char* result;                 // what the caller gets when the function ran
  // Differs by hook: mob_dies gives 1 when the function is absent, but the use and look hooks give
  // 0; has_achievement gives false, while script_spell gives true, meaning that the spell did not
  // take place.
  const char* failed;                 // what the caller gets when the function is missing
  bool quiet;                         // a missing function is not reported
};

TEST_F(ScriptHooks, EveryHookAsTheTableGivesIt) {
  const bool Q = true, R = false;
  const HookCase cases[] = {
      // Levels, squares and timed work.
      {"load_map_007", [] { return show(script_load_map(7, true)); }, "7,true", "", "0", "1", Q},
      {"load_map_1234", [] { return show(script_load_map(1234, false)); }, "1234,false", "", "0", "1", Q},
      {"load_instance_005", [] { return show(script_load_instance(300, 5)); }, "300,5", "", "0", "1", Q},
      {"town_temp", [] { return nothing([] { script_temp_map("town_temp", 301, true); }); }, "301,true", "", "-", "-", Q},
      {"every_minute", [] { return show(script_every_minute()); }, "", "", "0", "1", Q},
      {"get_rand_cave_mobs", [] { return show(script_get_rand_cave_mobs(4)); }, "4", "6", "6", "1", Q},
      {"get_instance_visitor_time", [] { return show(script_get_instance_visitor_time(300)); }, "300", "30", "30", "1", Q},
      {"chest_loot", [] { return show(script_chest_loot(3, 10, 11, 2)); }, "3,10,11,2", "", "0", "1", R},
      {"buried_treasure", [] { return show(script_buried_treasure(10, 11, 5, 3)); }, "10,11,5,3", "", "0", "1", R},
      {"step_on_rune", [] { return show(script_call_named4("step_on_rune", 0, 5, 6, 7)); }, "0,5,6,7", "9", "9", "0", R},
      {"spawner_count", [] { return show(script_call_named_int("spawner_count")); }, "", "8", "8", "0", R},
      {"cron_job", [] { return nothing([] { script_call_named("cron_job"); }); }, "", "", "-", "-", Q},
      // Items and squares.
      {"do_chest_trap", [] { return show(script_do_chest_trap(1, 10, 11, 3)); }, "1,10,11,3", "5", "5", "0", R},
      {"use_01f", [this] { return show(script_use_item(1, -1, 7, sword, 20, 21, 5, false)); },
       "1,-1,7,Item:1f,31,20,21,5", "", "1", "0", Q},
      {"use_5f7", [this] { return show(script_use_item(2, 130, 0, charm, 1, 2, 3, false)); },
       "2,130,0,Item:5f7,1527,1,2,3", "", "1", "0", Q},
      {"use_0a3", [this] { return show(script_use_item(1, -1, 0, relic, 1, 2, 3, true)); },
       "1,-1,0,Item:600,1536,1,2,3", "", "1", "0", Q},
      {"look_01f", [this] { return show(script_look_item(1, sword, 4, 5, 6)); }, "1,Item:1f,31,4,5,6", "", "1", "0", Q},
      {"activate_01f", [this] { return show(script_activate_item(1, sword, 4, 5, 6)); }, "1,Item:1f,31,4,5,6", "", "1",
       "0", Q},
      {"look_tile_042", [] { return show(script_look_tile(0, 42, 1, 2, 3)); }, "0,42,1,2,3", "", "1", "0", Q},
      {"activate_tile_007", [] { return show(script_activate_tile(0, 7, 1, 2, 3)); }, "0,7,1,2,3", "", "1", "0", Q},
      {"dig", [this] { return show(script_dig(1, 2, 3, 4, sword)); }, "1,2,3,4,Item:1f", "", "1", "0", Q},
      {"eat_food", [this] { return show(script_eat_food(1, food)); }, "1,Item:3a5,933", "1", "true", "false", R},
      {"get_random_item", [] { return show(script_get_random_item()); }, "", "0x1f3", "Item:1f3", "Item:0", R},
      {"search", [] { return show(script_search(1, 2, 3, 4, true)); }, "1,2,3,4,true", "1", "true", "false", R},
      // Creatures, fights and spells.
      {"mob_dies", [] { return show(script_mob_dies(120, -1)); }, "120,-1", "", "0", "1", R},
      {"mob_hits", [] { return show(script_mob_hits(120, 3)); }, "120,3", "", "0", "1", R},
      {"mob_kills", [] { return show(script_mob_kills(120, 130)); }, "120,130", "", "0", "1", R},
      {"hit", [] { return show(script_hit(130, 2)); }, "130,2", "", "0", "1", R},
      {"ied", [] { return show(script_ied(120)); }, "120", "", "0", "1", R},
      {"spell_harm", [this] { return show(script_spell("harm", &mage, &foe, true, 3, 4, "extra")); },
       "'harm',2,Sentient:mage,Sentient:foe,true,3,4,'extra'", "0", "false", "true", R},
      {"equip_monster_weapons",
       [this] { return nothing([this] { creature_scripts.monster_func(&rat, "equip_monster_weapons", 3); }); }, "Monster:rat,3",
       "", "-", "-", R},
      {"npc_load_bob", [this] { return nothing([this] { script_monster_func(&rat, 4, "npc_load_bob", true); }); },
       "Monster:rat,4", "", "-", "-", Q},
      {"monster_will_attack", [this] { return show(script_monster_will_attack(&rat, &hero)); }, "Monster:rat,Player:Hero",
       "2", "1", "0", R},
      {"mob_loot", [this] { return nothing([this] { script_mob_loot(&rat, 2, "Hero"); }); }, "Monster:rat,2,'Hero'", "",
       "-", "-", R},
      {"get_soul_shard", [this] { return show(script_get_soul_shard(&rat)); }, "Monster:rat", "0x5f0", "Item:5f0",
       "Item:0", R},
      {"xp_bonus", [this] { return show(script_xp_bonus(&rat, -1, 50, 10)); }, "Monster:rat,-1,50,10", "", "0", "1", Q},
      {"pet_audit", [this] { return show(script_pet_audit(&rat)); }, "Monster:rat", "", "0", "1", R},
      {"set_pet_stats", [this] { return show(script_set_pet_stats(&rat)); }, "Monster:rat", "", "0", "1", R},
      {"get_pet_flags_string", [this] { return show(script_get_pet_flags_string(&rat)); }, "Monster:rat", "'fs'", "fs",
       "", Q},
      {"get_boss_name", [this] { return show(script_get_boss_name(&rat)); }, "Monster:rat", "'Big Rat'", "Big Rat", "", R},
      {"mob_select_spell", [] { return show(script_mob_select_spell(120, 3, {"heal", "bolt"})); },
       "120,3,{'heal','bolt'}", "'bolt'", "bolt", "", R},
      // Players.
      {"test_lua", [] { return nothing([] { script_test_lua(1, "hello"); }); }, "1,'hello'", "", "-", "-", R},
      {"player_script", [] { return nothing([] { script_player_script(2, "dance wildly"); }); }, "2,'dance wildly'", "",
       "-", "-", R},
      {"ready_arms", [] { return show(script_ready_arms(4)); }, "4", "", "0", "1", R},
      {"new_player", [] { return show(script_new_player(1)); }, "1", "", "0", "1", R},
      {"load_player", [] { return show(script_load_player(1)); }, "1", "", "0", "1", R},
      {"post_login", [] { return show(script_post_login(1)); }, "1", "", "0", "1", R},
      {"send_achievements", [] { return show(script_send_achievements(1)); }, "1", "", "0", "1", R},
      {"check_achievement", [] { return show(script_check_achievement(1, "First Blood")); }, "1,'First Blood'", "", "0",
       "1", R},
      {"has_achievement", [] { return show(script_has_achievement(1, "First Blood")); }, "1,'First Blood'", "1", "true",
       "false", R},
      {"size_up", [] { return show(script_size_up(1, 2)); }, "1,2", "", "0", "1", R},
      {"level_up", [] { return show(script_level_up(1)); }, "1", "", "0", "1", Q},
      {"level_up_at_shrine", [] { return show(script_level_up_at_shrine(1, 3)); }, "1,3", "", "0", "1", R},
      {"make_title", [] { return show(script_make_title(1)); }, "1", "'the Bold'", "the Bold", "", R},
      {"get_skill_title", [] { return show(script_get_skill_title(3, 42.5f, 2)); }, "3,42.5,2", "'Adept'", "Adept", "", R},
      {"local_chat", [] { return show(script_local_chat(1, "hi all")); }, "1,'hi all'", "", "0", "1", R},
      {"player_bumps_into_player", [] { return show(script_player_bumps_into_player(1, 2)); }, "1,2", "", "0", "1", Q},
      {"right_click", [] { return show(script_right_click(1, 2, 3, 4)); }, "1,2,3,4", "1", "true", "false", Q},
      {"altar", [] { return show(script_altar(1, 5, 6)); }, "1,5,6", "", "0", "1", Q},
      // Quests, NPCs and merchants.
      {"quest_requirement_01a", [this] { return show(script_quest_requirement(26, 1, &npc)); },
       "26,1,Monster:Bob the Smith", "1", "true", "false", Q},
      {"quest_goal_01a", [this] { return show(script_quest_goal(26, 1, &rat)); }, "26,1,Monster:rat", "1", "true",
       "false", Q},
      {"quest_reward_01a", [] { return show(script_quest_reward(26, 1)); }, "26,1", "", "0", "1", Q},
      {"quest_init_01a", [] { return show(script_quest_init(26, 1)); }, "26,1", "", "0", "1", Q},
      {"check_for_quest_BobtheSmith", [this] { return show(script_check_for_quest(&npc, 7)); },
       "Monster:Bob the Smith,7", "2", "2", "0", R},
      {"bob_chat", [this] { return show(script_npc_chat(&npc, "bob_chat", "hello", "Hello there", false)); },
       "Monster:Bob the Smith,'hello','Hello there'", "'Hi!'", "Hi!", "", R},
      {"quiet_chat", [this] { return show(script_npc_chat(&npc, "quiet_chat", "job", "job", true)); },
       "Monster:Bob the Smith,'job','job'", "'Smithing.'", "Smithing.", "", Q},
      {"add_merchant_inventory", [this] { return show(script_add_merchant_inventory(&npc)); }, "Monster:Bob the Smith",
       "", "0", "1", R},
      {"merch_permission", [this] { return show(script_merch_permission(1, &npc)); }, "1,Monster:Bob the Smith", "1",
       "true", "false", Q},
      {"player_buy_sell_item", [this] { return show(script_player_buy_sell_item(1, &npc, sword, 3, true)); },
       "1,Monster:Bob the Smith,Item:1f,3,true", "", "0", "1", Q},
  };
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.func);
    const std::string func = c.func;
    // For get_random_item this runs: seen = nil hook_with('get_random_item', 0x1f3). Clearing seen
    // first matters: if the hook never reaches the function, seen reads as nil and does not match,
    // not even in a row that expects empty text. An empty returns adds no comma, which would be a
    // syntax error.
    ASSERT_EQ("nil", lua("seen = nil hook_with('" + func + "'" + (*c.returns ? std::string(", ") + c.returns : "") +
                         ")"));
    clear_log();
    EXPECT_EQ(c.result, c.call());
    EXPECT_EQ(c.seen, lua("return seen"));
    // A hook that worked writes nothing to the log, whether or not it is a quiet one.
    EXPECT_EQ("", log_text());

    lua(func + " = nil");
    EXPECT_EQ(c.failed, c.call());
    // The message carries no file and line, because the call that fails is made by the host and
    // not by a line of Lua. For chest_loot it reads: lua script crashed [attempt to call a nil
    // value][func=chest_loot].
    const std::string crash = "lua script crashed [attempt to call a nil value][func=" + func + "]";
    if (c.quiet) {
      EXPECT_EQ("", log_text());
    } else {
      EXPECT_NE(std::string::npos, log_text().find(crash)) << log_text();
    }
  }
}

// The hooks judge the number they are given, not Lua's idea of truth, in which both 0 and '0'
// count as true.
TEST_F(ScriptHooks, ResultsOfZero) {
  // A flag hook that answers 0 gives false; a spell hook that answers 1 did not take place.
  lua("function has_achievement() return 0 end function spell_harm() return 1 end function eat_food() return '0' end");
  EXPECT_FALSE(script_has_achievement(1, "x"));
  EXPECT_TRUE(script_spell("harm", &mage, &foe, false, 0, 0, ""));
  // eat_food returns the string '0' here, and it is read as a number like the 0 above.
  EXPECT_FALSE(script_eat_food(1, food));
  // A spell nobody scripted: reported, and it did not take place.
  EXPECT_TRUE(script_spell("nosuch", nullptr, nullptr, false, 0, 0, ""));
  // The function name is spell_ followed by the name passed in, and the two null creatures do not
  // keep the report from being written.
  EXPECT_NE(std::string::npos, log_text().find("[attempt to call a nil value][func=spell_nosuch]"));
  // The NPC of no name asks "check_for_quest_Unnamed".
  npc.name = "!!";
  lua("function check_for_quest_Unnamed(m, n) return n + 1 end");
  // The script adds one to the 7 it is given, so 8 shows that the function was found under this
  // name, that the number was passed on and that the answer came back unchanged.
  EXPECT_EQ(8, script_check_for_quest(&npc, 7));
}

TEST_F(ScriptHooks, CallersThatNameTheFunctionLogWhichOne) {
  // Reported: the crash, then the caller's own line. Silenced: nothing.
  script_monster_func(&rat, 1, "death_of_rat", false);
  script_npc_chat(&npc, "bob_chat", "hi", "hi", false);
  std::string log = log_text();
  EXPECT_NE(std::string::npos, log.find("[func=death_of_rat]")) << log;
  EXPECT_NE(std::string::npos, log.find("script_monster_func crash caused by func=[death_of_rat]")) << log;
  EXPECT_NE(std::string::npos, log.find("script_npc_chat crash caused by func=bob_chat")) << log;
  clear_log();
  script_monster_func(&rat, 1, "death_of_rat", true);
  script_npc_chat(&npc, "bob_chat", "hi", "hi", true);
  EXPECT_EQ("", log_text());
  // A quiet caller still hears of a function that fails.
  lua("function death_of_rat() error('oops') end");
  // The quiet flag covers just a function that does not exist. Here the function exists and raises
  // an error, so both the crash and the caller's line are logged.
  script_monster_func(&rat, 1, "death_of_rat", true);
  log = log_text();
  // error() puts the position in front of its message, so the search starts at the message's own
  // text.
  EXPECT_NE(std::string::npos, log.find("oops][func=death_of_rat]")) << log;
  EXPECT_NE(std::string::npos, log.find("script_monster_func crash caused by func=[death_of_rat]")) << log;
  // An empty name calls nothing for the cron hook.
  clear_log();
  script_call_named("");
  // The name of the last hook stays after that hook has ended, and the empty name returns before
  // replacing it, so it is still the one from the calls above.
  EXPECT_EQ("death_of_rat", current_hook_name());
  EXPECT_EQ("", log_text());
}

TEST_F(ScriptHooks, ObjectsAreTheServersOwn) {
  // No copy: what the script changes, the server sees.
  lua("function monster_will_attack(m, p) m.morale = 0.25 p.hp = 3 p.title = 'bitten' return 1 end "
      "function use_01f(id, target, n, item) item:setModifier(5) end "
      "function pet_audit(pet) pet:set_name('Rex') end");
  hero.hp = 30;
  EXPECT_EQ(1, script_monster_will_attack(&rat, &hero));
  EXPECT_FLOAT_EQ(0.25f, rat.morale);
  EXPECT_EQ(3, hero.hp);
  EXPECT_EQ("bitten", hero.title);
  // The Lua function declares four parameters although the hook passes eight; Lua drops the rest,
  // so a script may name just those it needs.
  EXPECT_EQ(1, script_use_item(0, -1, 0, sword, 0, 0, 0, false));
  // The item is reached by reference through the hook, so the modifier set in Lua is found in the
  // fixture's own sword.
  EXPECT_EQ(5, get_modifier(sword));
  EXPECT_EQ(0, script_pet_audit(&rat));
  EXPECT_EQ("Rex", rat.name);
}

}  // namespace
