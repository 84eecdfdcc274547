// The bundled scripts: every file of scripts/ loads through the dialect's loader, and every
// hook whose absence the server reports is a function that gives the answer the server
// takes when the hook fails, so a running server writes no line about a missing hook. Each
// level has its load_map hook and each scripted spell its spell hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/data/data_file.h"
#include "common/script/script_loader.h"
#include "common/strings.h"
#include "tests/script_runner.h"
#include "world_fixture.h"

namespace {

class WorldHooks : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("scripts"))
      if (entry.path().extension() == ".lua") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) {
      const bool ran = script_load_file(lua_.L, f.c_str()) == 0 && lua_pcall(lua_.L, 0, 0, 0) == 0;
      EXPECT_TRUE(ran) << f << ": " << (ran ? "" : lua_tostring(lua_.L, -1));
      lua_settop(lua_.L, 0);
    }
  }

  ScriptRunner lua_;
};

// Every hook the server calls by a fixed name and reports when it finds no function, with
// arguments of the kinds the server passes (objects as nil: the neutral hooks never touch
// them) and the answer it takes when the hook fails, as "type,value" of each result.
TEST_F(WorldHooks, EveryReportedHookGivesTheAnswerOfAFailedCall) {
  const struct {
    const char* call;
    const char* answer;
  } hooks[] = {
      // no result: the caller carries on
      {"test_lua(0, 'x')", ""},
      {"player_script(0, 'dance wildly')", ""},
      {"mob_dies(100, -1)", ""},
      {"mob_hits(100, 0)", ""},
      {"mob_kills(100, 0)", ""},
      {"hit(100, 0)", ""},
      {"ready_arms(0)", ""},
      {"chest_loot(3, 10, 22, 2)", ""},
      {"mob_loot(nil, 0, '')", ""},
      {"buried_treasure(10, 12, 0, 3)", ""},
      {"new_player(0)", ""},
      {"load_player(0)", ""},
      {"post_login(0)", ""},
      {"send_achievements(0)", ""},
      {"check_achievement(0, 'first_kill')", ""},
      {"size_up(0, 1)", ""},
      {"level_up_at_shrine(0, 0)", ""},
      {"ied(100)", ""},
      {"add_merchant_inventory(nil)", ""},
      {"pet_audit(nil)", ""},
      {"set_pet_stats(nil)", ""},
      {"local_chat(0, 'hello')", ""},
      // functions called on a monster by name, errors reported
      {"equip_monster_weapons(nil, 0)", ""},
      {"regularBossSetup(nil, 0)", ""},
      {"largeBossSetup(nil, 0)", ""},
      {"unusualBossSetup(nil, 0)", ""},
      {"phase_monster_dies(nil, 0)", ""},
      // a number: 0 is false, no item, no trap
      {"do_chest_trap(0, 10, 22, 3)", "number,0"},
      {"monster_will_attack(nil, nil)", "number,0"},
      {"has_achievement(0, 'first_kill')", "number,0"},
      {"get_random_item()", "number,0"},
      {"search(0, 10, 22, 2, false)", "number,0"},
      {"get_soul_shard(nil)", "number,0"},
      // but the meal: every food of this world is eaten
      {"eat_food(0, nil, 0xc1)", "number,1"},
      // a text: the empty text
      {"make_title(0)", "string,"},
      // but a skill's title, which names the skill
      {"get_skill_title(3, 12.5, 77)", "string,Swords Adept"},
      {"get_boss_name(nil)", "string,"},
      {"mob_select_spell(100, 0, {'zap', 'harm'})", "string,"},
  };
  // The server's lookup of a player, standing in: nobody is found, so a hook that looks
  // one up has nothing to do.
  ASSERT_EQ("", lua_.run("function get_player_ptr(id, in_use) return nil end"));
  // The server's sender and skill table, standing in for the hooks that use them.
  ASSERT_EQ("", lua_.run("function send_message(id, text) end "
                         "sc = {get_skillname = function(self, n) return n == 3 and 'Swords' or '' end}"));
  for (const auto& h : hooks) {
    const std::string name = std::string(h.call).substr(0, std::string(h.call).find('('));
    EXPECT_EQ("function", lua_.eval("type(" + name + ")")) << name;
    const std::string answer = lua_.run(
        "local r = {" + std::string(h.call) +
        "} local out = {} for i = 1, #r do out[#out + 1] = type(r[i]) .. ',' .. tostring(r[i]) end "
        "return table.concat(out, ';')");
    EXPECT_EQ(h.answer, answer) << h.call;
  }
  EXPECT_EQ("", loader_output());
}

// An item a use script handles is one the client offers in a list: drunk ('d'), read ('r')
// or used ('y'), or food. A letter the client knows no list for hides the item from every
// one of them.
TEST_F(WorldHooks, EveryScriptedItemIsInOneOfTheClientsLists) {
  int scripted = 0;
  for (const char* file : {"dat/misc.txt", "dat/other.txt"})
    ASSERT_TRUE(for_each_data_line(file, [&](const DataFields& f, int) {
      if (f.size() < 10) return true;
      const std::string letter = f[9];
      EXPECT_NE(std::string::npos, std::string("ndrya").find(letter)) << file << ": " << f[0] << " " << letter;
      char hook[16];
      snprintf(hook, sizeof hook, "use_%03x", static_cast<unsigned>(parse_hex(f[0])));
      if (lua_.eval("type(" + std::string(hook) + ")") != "function") return true;
      ++scripted;
      EXPECT_NE(std::string::npos, std::string("dry").find(letter)) << hook << " of " << f[1];
      return true;
    }));
  EXPECT_GE(scripted, 5) << "the potions, the torch, the lantern and the watch";
}

// A spell whose function is "script" runs "spell_" and its name; 1 means it did not take
// place, which is what a failed call means.
TEST_F(WorldHooks, EveryScriptedSpellHasItsHook) {
  std::vector<std::string> scripted;
  ASSERT_TRUE(for_each_data_line("dat/spells.txt", [&](const DataFields& f, int) {
    if (f.size() > 3 && f[3] == "script") scripted.push_back(f[1]);
    return true;
  }));
  for (const std::string& name : scripted)
    EXPECT_EQ("1", lua_.eval("spell_" + name + "('" + name + "', 1, nil, nil, false, 0, 0, '')")) << name;
}

// The server functions the level hooks call, standing in on this plain script state: no
// creature anywhere, and every creature and item placed is recorded.
constexpr const char* LEVEL_HOOK_SERVICES = R"(
placed = {}
items_placed = {}
function Item(code) return { code = code } end
function map_add_item(x, y, level, item, qty)
  items_placed[#items_placed + 1] = { x = x, y = y, level = level, code = item.code, qty = qty }
end
function get_sent_ptr_xyz(x, y, level) return placed_at and placed_at[x .. ',' .. y] end
function spawn_at(code, x, y, level, no_fov)
  local m = { code = code, x = x, y = y, level = level }
  function m:set_name(name) self.name = name end
  placed[#placed + 1] = m
  return m
end
)";

TEST_F(WorldHooks, EveryLevelHasItsLoadHook) {
  ASSERT_EQ("", lua_.run(LEVEL_HOOK_SERVICES));
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator("smaps")) {
    if (entry.path().extension() != ".map") continue;
    const std::string number = entry.path().stem().string().substr(3);  // lvlNNN
    EXPECT_EQ("", lua_.eval("load_map_" + number + "(" + number + ", true)")) << number;
    ++levels;
  }
  EXPECT_GT(levels, 0);
}

// Riverford's hook puts Mirela at her market stall, three squares from the pile she
// watches, and nobody else; not when a creature already stands there (the town was loaded
// before and got its creatures back), nor on a partial load.
TEST_F(WorldHooks, TheTownPutsTheHerbSellerAtHerStall) {
  ASSERT_EQ("", lua_.run(LEVEL_HOOK_SERVICES));
  EXPECT_EQ("", lua_.eval("load_map_001(1, true)"));
  EXPECT_EQ("1|515|25|11|1|Mirela|0",
            lua_.eval("#placed .. '|' .. placed[1].code .. '|' .. placed[1].x .. '|' .. placed[1].y .. '|' .. "
                      "placed[1].level .. '|' .. placed[1].name .. '|' .. placed[1].wander_radius"));
  EXPECT_EQ("", lua_.run("placed = {} placed_at = { ['25,11'] = {} } load_map_001(1, true) load_map_001(1, false)"));
  EXPECT_EQ("0", lua_.eval("#placed"));
}

// The one scripted command: "ping" answers with the text it was given; nothing else does.
// The bundled command hook: "ping" answers what it was given, "help" the usage of a word,
// and a word nobody knows gets one line, but not from a dungeon master (id 4 here) nor for
// a game master's word (his set takes it).
TEST_F(WorldHooks, PlayerScriptAnswersPingHelpAndUnknownWords) {
  ASSERT_EQ("", lua_.run("sent = {} function send_message(id, text) sent[#sent + 1] = id .. ':' .. text end "
                         "function get_player_ptr(id) return {is_dm = function(self) return id == 4 end} end"));
  const std::string unknown = ". /help lists the commands (in lower case).";
  const struct {
    int id;
    const char* text;
    std::string sent;
  } cases[] = {
      {3, "ping a", "3:pong [ping a]"},
      {3, "ping ", "3:pong [ping ]"},
      {3, "pingpong", "3:Unknown command /pingpong" + unknown},
      {3, "WHO ", "3:Unknown command /WHO" + unknown},
      {3, "pin g", "3:Unknown command /pin" + unknown},
      {3, "help who", "3:/who: the players in the game (/w; /wc your clan's)"},
      {3, "help /wc", "3:/who: the players in the game (/w; /wc your clan's)"},
      {3, "help nameweapon", "3:/nameweapon name (or another slot): names a worn item with a certificate"},
      {3, "help dance", "3:No command /dance. /help lists them all."},
      {3, "quests ", "3:Type /aq for the quests you are on, /cq for those you have done, /q for both."},
      {3, "kick 2", ""},
      {4, "WHO ", ""},
      {3, " ping", ""},
      {3, "", ""},
  };
  for (const auto& c : cases) {
    lua_.run("sent = {}");
    EXPECT_EQ("", lua_.run("player_script(" + std::to_string(c.id) + ", '" + std::string(c.text) + "')")) << c.text;
    EXPECT_EQ(c.sent, lua_.eval("table.concat(sent, ';')")) << c.text;
  }
}

}  // namespace
