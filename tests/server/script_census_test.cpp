// The whole script interface at once, as the scripts meet it: every user type, global
// variable, global function, class and constant listed in script_census.lua is looked up
// and called in the script host's own state, and nothing unlisted is there. Then the
// behaviours that only the whole interface shows: the overload sets, the singletons'
// assignment and the read-only globals.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/utils.h"
#include "tests/saved_global.h"
#include "tests/server/script_host_fixture.h"

namespace {

const std::filesystem::path kHere = DREL_CENSUS_DIR;

class ScriptCensus : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    start();
    const std::string loaded = lua("census = dofile('" + (kHere / "script_census.lua").string() + "') return 'ok'");
    ASSERT_EQ("ok", loaded);
  }

  SavedGlobal<int64_t> clock_{curr_s};

  // Runs the walker; its faults and its expected-missing names.
  std::pair<std::string, std::string> walk() {
    lua_State* L = lua_state;
    if (luaL_loadfile(L, (kHere / "script_census_walk.lua").c_str()) != 0 || lua_pcall(L, 0, 2, 0) != 0) {
      const std::string error = std::string("walker failed: ") + lua_tostring(L, -1);
      lua_pop(L, 1);
      return {error, ""};
    }
    std::pair<std::string, std::string> result{lua_tostring(L, -2), lua_tostring(L, -1)};
    lua_pop(L, 2);
    return result;
  }
};

TEST_F(ScriptCensus, TheListHoldsTheCountsOfTheWholeInterface) {
  EXPECT_EQ("29", lua("return #census.types"));
  EXPECT_EQ("23", lua("return #census.globals"));
  EXPECT_EQ("26", lua("return #census.classes"));
  EXPECT_EQ("432", lua("return #census.constants"));
  // 227 global registrations, the three forms of update_everyones_fov among them; 443 in
  // the classes, each class's own count checked by the walker.
  EXPECT_EQ("227 443", lua("local g, c = 0, 0 "
                           "for _, f in ipairs(census.functions) do g = g + f.forms end "
                           "for _, k in ipairs(census.classes) do c = c + k.registrations end "
                           "return g .. ' ' .. c"));
}

TEST_F(ScriptCensus, EveryListedNameIsRegisteredAndNoOther) {
  const auto [faults, pending] = walk();
  EXPECT_EQ("", faults);
  if (!pending.empty()) std::cout << "expected missing, bound on other branches:\n" << pending << "\n";
}

TEST_F(ScriptCensus, OverloadSetsResolveByTheirArguments) {
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"update_everyones_fov(1)", "ok"},
      {"update_everyones_fov(1, 2, 3)", "ok"},
      {"update_everyones_fov(get_player_ptr(0, false))", "ok"},
      {"update_everyones_fov(get_player_ptr(0, false), 1, 2, 3)", "ok"},
      {"update_everyones_fov('x')", "error in function 'update_everyones_fov'."},
      {"update_everyones_fov(1, 2)", "error in function 'update_everyones_fov'."},
      {"Item():intVal() + Item(5):intVal() + Item(Item(6)):intVal()", "11"},
      {"Item:new_local('7'):intVal()", "7"},
      {"Item:new_local(Item(8)):intVal()", "8"},
      {"server_config:set('census_n', '12') and server_config:get_int('census_n')", "12"},
  };
  for (const auto& c : cases) {
    const std::string got = lua("local ok, r = pcall(function() return " + std::string(c.call) +
                                " end) if not ok then return r end return r == nil and 'ok' or r");
    EXPECT_NE(std::string::npos, got.find(c.result)) << c.call << ": " << got;
  }
}

TEST_F(ScriptCensus, ReadOnlyGlobalsKeepTheServersValue) {
  curr_s = 77;
  EXPECT_EQ("77", lua("return curr_s"));
  EXPECT_EQ("5", lua("curr_s = 5 return curr_s"));  // the script's own global now hides it
  EXPECT_EQ(77, curr_s);
  EXPECT_EQ("60", lua("MAX_BINDS = 1 return rawget(_G, '.get').MAX_BINDS()"));
}

TEST_F(ScriptCensus, SingletonsAreAssignedMemberByMember) {
  common_config.clear();
  common_config.set("census_key", "census value");
  common_config.set_file_name("dat/common.cfg");
  server_config.set_file_name("server.cfg");
  EXPECT_NE(std::string::npos, lua("server_config = 5").find("invalid type in variable assignment."));
  EXPECT_EQ("server.cfg", server_config.get_file_name());
  EXPECT_EQ("nil", lua("server_config = common_config"));
  EXPECT_EQ("dat/common.cfg", server_config.get_file_name());
  EXPECT_EQ("census value", server_config.get("census_key"));
  EXPECT_EQ("census value", lua("return server_config:get('census_key')"));
  // One instance each: assigning one to itself changes nothing.
  EXPECT_EQ("true", lua("local before = makedata makedata = makedata return rawequal(before, makedata) or "
                        "tolua.type(makedata) == 'Crafting'"));
  EXPECT_EQ("", lua("return clans:get_clan_name('')"));
}

}  // namespace
