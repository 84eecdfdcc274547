// Scripts that remove the town's spawners and give their creatures a quest, on the bundled
// world's script host: Riverford's guards' spawner at (22, 21) and its villagers' at (24, 17).
#include <gtest/gtest.h>

#include <string>

#include "server/script_host.h"
#include "tests/actions/actions_fixture.h"
#include "tests/server/script_host_fixture.h"
#include "world/creatures/monsters.h"

namespace {

constexpr int GUARD = 0x226, VILLAGER = 0x290;

class SpawnerScripts : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    // The town was read before the creature kinds were: its spawners know them now.
    for (Spawner& s : town().spawners.list)
      if (s.sp_type == SPAWN_MONSTER) s.disabled = !monsters.is_valid_base(s.sp_code);
    ASSERT_NE(nullptr, town().spawners.get_spawner(22, 21));
    ASSERT_NE(nullptr, town().spawners.get_spawner(24, 17));
    init_scripts();
  }
  void TearDown() override {
    for (Monster* m : monsters.get_list())
      if (m && m->spawner_id != 0) spawned_.push_back(m->id);
    ActionsTest::TearDown();
  }

  static std::string lua(const std::string& chunk) { return run_lua_chunk(chunk); }
  // The creatures of that code on the town, and how many of them carry the quest.
  static int count(int code, int quest = -1) {
    int n = 0;
    for (const Monster* m : monsters.get_list())
      if (m && m->code == code && m->map_level == TOWN && (quest < 0 || m->quest_id == quest)) ++n;
    return n;
  }

  ScriptStateGuard state_;
};

TEST_F(SpawnerScripts, AScriptRemovesTheGuardsSpawner) {
  EXPECT_EQ("0", lua("return get_map_ptr(1).spawners:del(22, 21)"));
  EXPECT_EQ("nil", lua("return get_map_ptr(1):get_spawner(22, 21)"));
  lua("kickstart_spawners(1)");
  EXPECT_EQ(0, count(GUARD));
  EXPECT_GT(count(VILLAGER), 0) << "the other spawners still run";
  EXPECT_EQ("1", lua("return get_map_ptr(1).spawners:del(22, 21)"));
  EXPECT_EQ("1", lua("return get_map_ptr(1).spawners:del(30, 30)")) << "a square without one";

  const std::string error = lua("return get_map_ptr(1).spawners:del(24, 17, 1)");
  EXPECT_NE(std::string::npos, error.find("error in function 'del'.")) << error;
  EXPECT_NE(nullptr, town().spawners.get_spawner(24, 17)) << "the refused call removed nothing";
}

TEST_F(SpawnerScripts, TheVillagersMadeAfterAQuestIsGivenCarryIt) {
  EXPECT_EQ("nil", lua("return get_map_ptr(1).spawners:assign_quest_id_by_code(0x290, 0x31)"));
  EXPECT_EQ(0x31, town().spawners.get_spawner(24, 17)->quest_id);
  EXPECT_EQ(0, town().spawners.get_spawner(22, 21)->quest_id);
  lua("kickstart_spawners(1)");
  ASSERT_GT(count(VILLAGER), 0);
  EXPECT_EQ(count(VILLAGER), count(VILLAGER, 0x31));
  ASSERT_GT(count(GUARD), 0);
  EXPECT_EQ(0, count(GUARD, 0x31));
}

TEST_F(SpawnerScripts, ASpawnersOwnScriptMayRemoveItAndOthersDuringARun) {
  // The first creature's script removes its own spawner and the villagers' spawner that
  // comes after it in the list; the run goes on with what is left.
  EXPECT_EQ("nil", lua(R"(
    made = 0
    function drop_spawners(m, v)
      made = made + 1
      local list = get_map_ptr(1).spawners
      list:del(10, 10)
      list:del(24, 17)
    end
    get_map_ptr(1).spawners:del(22, 21)
    get_map_ptr(1).spawners:add(0, 0x226, 1, 1, 5, 0, 10, 10, 3, 0, 'drop_spawners')
    -- the villagers' spawner again, now after the new one
    get_map_ptr(1).spawners:add(0, 0x290, 1, 1, 5, 0, 24, 17, 3)
  )"));
  lua("kickstart_spawners(1)");
  EXPECT_EQ("1", lua("return made"));
  EXPECT_EQ(1, count(GUARD));
  EXPECT_EQ(0, count(VILLAGER));
  EXPECT_TRUE(town().spawners.list.empty() ||
              (town().spawners.get_spawner(10, 10) == nullptr && town().spawners.get_spawner(24, 17) == nullptr));
}

}  // namespace
