// The levels' share of the timers: one level a second is maintained and unloaded once
// idle; instances in use keep their group and parent alive; idle instances go.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/utils.h"
#include "server/level_upkeep.h"
#include "server/mapsets.h"
#include "tests/server/server_clock_fixture.h"
#include "world/creatures/player.h"

namespace {

using Unloads = std::vector<std::pair<int, int>>;

// The fixture puts game time at minute 100 on a four-level table, so tests set a level's idle time
// by subtracting minutes from the clock and read the outcome from the lists the fake table
// records.
class LevelUpkeep : public ServerClock {
 protected:
  void SetUp() override {
    ServerClock::SetUp();
    game_time = 100;
    levels.size = 4;
  }
};

// Expiry is tested before idleness, and both limits are inclusive: at minute 100, a level last
// used at 95 goes while one last used at 96 stays. A temporary level with unload_t 100 goes by the
// temporary route alone, even if it is idle and marked never_unload; with unload_t 103 and five
// idle minutes it takes the ordinary route.
TEST_F(LevelUpkeep, TheLevelUnderTheCursorIsMaintainedAndUnloadedWhenIdle) {
  struct Case {
    const char* name;
    int idle_minutes;
    bool never_unload;
    bool temporary;
    int due_in;  // minutes until a temporary level's time is up
    bool unloaded, temp_unloaded;
  } cases[] = {
      {"UsedFourMinutesAgo", 4, false, false, 0, false, false},
      {"UsedFiveMinutesAgo", 5, false, false, 0, true, false},
      {"NeverUnloaded", 50, true, false, 0, false, false},
      {"TemporaryDue", 0, false, true, -1, false, true},
      {"TemporaryDueNowBeforeAnythingElse", 50, true, true, 0, false, true},
      {"TemporaryNotDue", 2, false, true, 3, false, false},
      {"TemporaryNotDueButIdle", 5, false, true, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the previous case's level and recorded calls must go first.
    levels.levels.clear();
    levels.unloads.clear();
    levels.temp_unloads.clear();
    levels.refreshed.clear();
    FakeLevels::Level& l = levels.add(2);
    l.last_used = game_time - c.idle_minutes;
    l.never_unload = c.never_unload;
    // An unload_t of 0 marks a level that is not temporary.
    l.unload_t = c.temporary ? game_time + c.due_in : 0;
    unload_cursor = 2;
    level_upkeep_step();
    EXPECT_EQ(3, unload_cursor);
    EXPECT_EQ(std::vector<int>{2}, levels.refreshed) << "views refreshed after the maintenance";
    EXPECT_EQ(c.unloaded ? (Unloads{{2, 0}}) : Unloads{}, levels.unloads);
    EXPECT_EQ(c.temp_unloaded ? std::vector<int>{2} : std::vector<int>{}, levels.temp_unloads);
  }
}

// A step handles the level under the cursor and then advances it, wrapping from 3 to 0. Starting
// at 0, the second and sixth steps handle level 1, hence two relocks in six steps.
TEST_F(LevelUpkeep, TheCursorWalksTheWholeTableAndStartsOver) {
  FakeLevels::Level& l = levels.add(1);
  l.last_used = game_time;
  std::vector<int> cursor;
  for (int i = 0; i < 6; ++i) {
    level_upkeep_step();
    cursor.push_back(unload_cursor);
  }
  EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 1, 2}), cursor);
  EXPECT_EQ(2, levels.levels.at(1).relocks) << "maintained once per round";
}

class InstanceUpkeep : public LevelUpkeep {
 protected:
  void SetUp() override {
    LevelUpkeep::SetUp();
    // The table must reach past the highest instance number used here, 322.
    levels.size = 330;
    spit("sdat/mapsets.txt", " 301, 302\n\n305,306\n");
  }
  // The table slot n and the level it was made from are separate numbers; mapsets list the latter.
  // Callers keep these references while adding more levels.
  FakeLevels::Level& instance(int n, int made_from, const char* owner, int idle_minutes) {
    FakeLevels::Level& l = levels.add(n);
    l.instance = true;
    l.instance_level = made_from;
    l.map_owner = owner;
    l.last_used = game_time - idle_minutes;
    return l;
  }
  // Level 7, long unused, and instance 310 of level 301 opened from it by Alice.
  FakeLevels::Level& parent_with_instance() {
    FakeLevels::Level& parent = levels.add(7);
    parent.last_used = 3;
    instance(310, 301, "Alice", 8).parent_level = 7;
    return parent;
  }
};

// Sharing a mapset takes both the same owner and source levels on one line of the file: 311 (from
// 302, Alice) is refreshed with 310, while Bob's 312 and 313 (from 305) stay at minute 92.
TEST_F(InstanceUpkeep, AnInstanceInUseKeepsItsMapsetAndParentAlive) {
  FakeLevels::Level& parent = parent_with_instance();
  FakeLevels::Level& used = levels.levels.at(310);
  FakeLevels::Level& same_set = instance(311, 302, "Alice", 8);
  FakeLevels::Level& other_owner = instance(312, 302, "Bob", 8);
  FakeLevels::Level& other_set = instance(313, 305, "Alice", 8);
  Player& p = player_table[0];
  p.in_use = true;
  p.map_level = 310;

  keep_instances_alive();
  EXPECT_EQ(game_time, used.last_used);
  EXPECT_EQ(game_time, same_set.last_used);
  EXPECT_EQ(game_time - 8, other_owner.last_used);
  EXPECT_EQ(game_time - 8, other_set.last_used);
  EXPECT_EQ(game_time, parent.last_used);
}

// With no player inside, the parent is still refreshed, but the rest of the mapset is left to age.
TEST_F(InstanceUpkeep, AnEmptyInstanceStillKeepsItsParentAlive) {
  FakeLevels::Level& parent = parent_with_instance();
  FakeLevels::Level& same_set = instance(311, 302, "Alice", 8);
  keep_instances_alive();
  EXPECT_EQ(game_time, parent.last_used);
  EXPECT_EQ(game_time - 8, same_set.last_used);
}

// Ten idle minutes is enough and nine is not; aggressive_unloading drops the wait altogether for
// an empty instance.
TEST_F(InstanceUpkeep, IdleInstancesGoAfterTenMinutes) {
  instance(320, 301, "Alice", 10);
  instance(321, 301, "Alice", 9);
  instance(322, 301, "Alice", 0).aggressive_unloading = true;
  levels.add(8).last_used = 0;  // not an instance: the cursor's business
  unload_idle_instances();
  EXPECT_EQ((Unloads{{320, 1}, {322, 1}}), levels.unloads);
}

TEST(Mapsets, LinesOfLevelNumbers) {
  SavedGlobals saved;
  TempDir dir(true);
  // The parsed sets outlive a single test, so they are dropped here and again at the end.
  forget_mapsets();
  platform::make_directories("sdat");
  EXPECT_FALSE(same_mapset(301, 302)) << "no file: no mapset";
  spit("sdat/mapsets.txt", "  301, 302 ,305  \r\n\nabc,400\n");
  EXPECT_TRUE(same_mapset(301, 302)) << "read once the file is there";
  EXPECT_TRUE(same_mapset(305, 301));
  EXPECT_TRUE(same_mapset(0, 400)) << "a field that is no number counts as 0";
  EXPECT_FALSE(same_mapset(301, 400));
  EXPECT_FALSE(same_mapset(302, 303));
  // This line would join 302 and 303, but the sets already read stay in force.
  spit("sdat/mapsets.txt", "303,302\n");
  EXPECT_FALSE(same_mapset(302, 303)) << "read once for the life of the process";
  forget_mapsets();
}

}  // namespace
