#pragma once
// Monsters living on the fight fixture's floor level (40 x 40, number 7), which counts as
// loaded and in use, on a server clock the test sets: tick_at(t) puts the clock at t
// tenths of a second, opens the tick's gate and runs one tick. The clocks, the gate and
// the count of loaded levels are put back afterwards.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "rules/monster_ai.h"
#include "server/script_host.h"
#include "services/game_clock.h"
#include "tests/rules/combat_fixture.h"
#include "tests/saved_global.h"
#include "world/levels/level_table.h"

namespace monstertest {

using viewtest::Lines;

// Closes the script state a test opened, even when it stops half way.
class ScriptsClosed {
 public:
  ~ScriptsClosed() { close_scripts(); }
};

class MonsterLife : public combattest::CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    loaded_level_count = 1;
    map_->last_used = game_time;
    set_clock(START_TENTHS);
  }

  static constexpr int64_t START_TENTHS = 100000;

  static void set_clock(int64_t tenths) {
    curr_tenths = tenths;
    curr_s = tenths / 10;
    curr_ms = static_cast<int>(tenths % 10) * 100;
  }
  // One tick at `tenths`, past the gate.
  static void tick_at(int64_t tenths) {
    set_clock(tenths);
    monster_tick_gate.last_ms = (curr_ms + 500) % 1000;
    do_monsters();
  }
  // The monster's upkeep and action stamps made old enough for both to run at the next
  // tick.
  static void due(Monster* m) {
    m->upkeep_stamp = 0;
    m->action_stamp = 0;
  }
  // Scripts for the test, loaded as start-up loads them.
  void scripts(const std::string& text) {
    std::filesystem::create_directories("scripts");
    std::ofstream("scripts/test.lua") << text;
    init_scripts();
    ASSERT_NE(nullptr, lua_state);
  }
  // A number a script left in a global; -999 when it is not a number.
  static double script_number(const char* name) {
    lua_getglobal(lua_state, name);
    const double v = lua_isnumber(lua_state, -1) ? lua_tonumber(lua_state, -1) : -999;
    lua_pop(lua_state, 1);
    return v;
  }

  SavedGlobal<int64_t> curr_s_{curr_s};
  SavedGlobal<int> curr_ms_{curr_ms};
  SavedGlobal<int64_t> curr_tenths_{curr_tenths};
  SavedGlobal<MonsterTickGate> gate_{monster_tick_gate};
  SavedGlobal<int> game_time_{game_time};
  ScriptsClosed scripts_closed_;
};

}  // namespace monstertest
