// Making monsters appear on levels and putting them on other squares.
#include "world/creatures/spawning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/id_pool.h"
#include "platform/random.h"
#include "smap_fixture.h"
#include "world/creatures/creature_scripts.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/levels/level_table.h"

namespace {

using Spawning = SMapTest;

// x:                                   0123456789
const std::vector<std::string> kWalled = {"..........",   // y 0
                                          ".#######..",   // y 1
                                          ".#######..",   // y 2
                                          ".#######..",   // y 3
                                          ".#######..",   // y 4
                                          ".#######..",   // y 5
                                          ".#######..",   // y 6
                                          ".#######..",   // y 7
                                          ".........."};  // y 8

TEST_F(Spawning, OnAFreeSquareTheMonsterStandsThereAndBlocksIt) {
  SMap& map = install(open_level(10, 10));
  const int next_id = sentient_ids.allocate(true);
  Monster* m = spawn_at(M_WATCH, 4, 5, map.level, true);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(next_id, m->id);
  EXPECT_EQ(4, m->x);
  EXPECT_EQ(5, m->y);
  EXPECT_EQ(map.level, m->map_level);
  EXPECT_EQ(m, get_sent_ptr_xyz(4, 5, map.level));
  // A monster blocks the square only while it can be seen.
  EXPECT_FALSE(map.notblocked(4, 5, Mover::walker));
  m->set_health(HN_INVISIBLE, 5);
  EXPECT_TRUE(map.notblocked(4, 5, Mover::walker));
}

TEST_F(Spawning, OnABlockedSquareTheMonsterStandsWithinThreeSquares) {
  SMap& map = install(drawn(kWalled));
  int spawned = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    platform::seed_random(seed);
    Monster* m = spawn_at(M_WATCH, 2, 1, map.level, true);  // a wall
    if (!m) continue;  // all 29 draws hit walls
    ++spawned;
    EXPECT_LE(std::abs(m->x - 2), 3) << seed;
    EXPECT_LE(std::abs(m->y - 1), 3) << seed;
    EXPECT_TRUE(map.get_tile(m->x, m->y) != T_WALL) << seed;
    EXPECT_EQ(m, get_sent_ptr_xyz(m->x, m->y, map.level));
    monsters.remove(m->id);
  }
  EXPECT_GT(spawned, 30);
  // Near a square, the square itself is only used when the search draws it.
  platform::seed_random(7);
  Monster* near = spawn_near(M_WATCH, 8, 4, map.level, true);
  ASSERT_NE(nullptr, near);
  EXPECT_LE(std::abs(near->x - 8), 3);
  EXPECT_LE(std::abs(near->y - 4), 3);
}

TEST_F(Spawning, NoFreeSquareWithinReachSpawnsNothing) {
  SMap& map = install(drawn(kWalled));
  const int next_id = sentient_ids.allocate(true);
  EXPECT_EQ(nullptr, spawn_at(M_WATCH, 4, 4, map.level, true));  // walls for 3 squares around
  EXPECT_EQ(nullptr, spawn_near(M_WATCH, 4, 4, map.level, true));
  EXPECT_EQ(next_id, sentient_ids.allocate(true));
  EXPECT_EQ(0, static_cast<int>(monsters.get_list().size()));
}

TEST_F(Spawning, BadRequestsSpawnNothing) {
  SMap& map = install(open_level(10, 10));
  const int n = map.level;
  EXPECT_EQ(nullptr, spawn_at(0x201, 1, 1, n, true));        // no such monster
  EXPECT_EQ(nullptr, spawn_at(M_RAT, -1, 1, n, true));
  EXPECT_EQ(nullptr, spawn_at(M_RAT, 1, -1, n, true));
  EXPECT_EQ(nullptr, spawn_at(M_RAT, 10, 1, n, true));       // beyond the level
  EXPECT_EQ(nullptr, spawn_at(M_RAT, 1, 10, n, true));
  EXPECT_EQ(nullptr, spawn_at(M_RAT, 1, 1, -1, true));
  EXPECT_EQ(nullptr, spawn_at(M_RAT, 1, 1, num_levels, true));
  EXPECT_EQ(nullptr, spawn_at(M_RAT, 1, 1, n + 1, true));    // not loaded, and no file to load
  EXPECT_EQ(nullptr, spawn_near_id(M_RAT, 4321, true));
  EXPECT_EQ(nullptr, spawn_near_id(M_RAT, 3, true));         // a slot not in use
  EXPECT_EQ(0, static_cast<int>(monsters.get_list().size()));
}

// Equipping a new monster runs a script, which may unload the level (nobody stands on it,
// and the monster is not on it yet): the spawn then makes nothing, and nothing writes
// into the freed level (the sanitizer watches).
TEST_F(Spawning, ALevelTheWeaponsHookUnloadsSpawnsNothing) {
  tiledata.tiles[M_WATCH].equip_weapons = true;
  SMap& map = install(open_level(10, 10));
  const int level = map.level;
  static int calls, hooked_level;
  calls = 0;
  hooked_level = level;
  creature_scripts.monster_func = [](Monster*, const std::string& func, int) {
    if (func != "equip_monster_weapons") return;
    ++calls;
    unload_map(hooked_level, true);
  };
  const int next_id = sentient_ids.allocate(true);
  EXPECT_EQ(nullptr, spawn_at(M_WATCH, 4, 5, level, false));
  EXPECT_EQ(1, calls);
  EXPECT_EQ(nullptr, get_loaded_map(level)) << "the hook did unload it";
  EXPECT_EQ(nullptr, monsters.get_by_id(next_id));
  EXPECT_EQ(0, monsters.table.node_count);
  EXPECT_EQ(next_id, sentient_ids.allocate(true)) << "the id goes back";

  // A hook that leaves the level alone still gets its monster on the square.
  SMap& again = install(open_level(10, 10));
  creature_scripts.monster_func = [](Monster*, const std::string&, int) {};
  Monster* m = spawn_at(M_WATCH, 4, 5, again.level, true);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(m, get_sent_ptr_xyz(4, 5, again.level));
}

TEST_F(Spawning, AnIdTheRegistryRefusesGoesBackToThePool) {
  SMap& map = install(open_level(10, 10));
  // Someone registered a monster under the id the pool gives next without taking it.
  const int next_id = sentient_ids.allocate(true);
  ASSERT_NE(nullptr, monsters.add(next_id, M_RAT, 0, 0, map.level));
  EXPECT_EQ(nullptr, spawn_at(M_WATCH, 4, 5, map.level, true));
  EXPECT_TRUE(sentient_ids.is_free(next_id));
  EXPECT_EQ(nullptr, get_sent_ptr_xyz(4, 5, map.level));
}

TEST_F(Spawning, NearACreature) {
  SMap& map = install(open_level(10, 10));
  Player& p = place_player(map, 1, 6, 6);
  p.in_use = true;
  platform::seed_random(3);
  Monster* m = spawn_near_id(M_WATCH, 1, true);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(map.level, m->map_level);
  EXPECT_LE(std::abs(m->x - 6), 3);
  EXPECT_LE(std::abs(m->y - 6), 3);
  EXPECT_FALSE(m->x == 6 && m->y == 6);  // the player stands there
}

TEST_F(Spawning, MoveMob) {
  SMap& map = install(open_level(10, 10));
  Monster* m = place(map, M_RAT, 2, 2);
  m->recent_squares.add(3, 3);
  move_mob(m, 7, 8);
  EXPECT_EQ(7, m->x);
  EXPECT_EQ(8, m->y);
  EXPECT_EQ(7, m->startx);
  EXPECT_EQ(8, m->starty);
  EXPECT_FALSE(m->has_visited(3, 3));
  EXPECT_EQ(m, get_sent_ptr_xyz(7, 8, map.level));
  EXPECT_EQ(nullptr, get_sent_ptr_xyz(2, 2, map.level));

  move_mob(m, 10, 8);  // outside: nothing changes
  move_mob(m, -1, 0);
  EXPECT_EQ(7, m->x);
  EXPECT_EQ(m, get_sent_ptr_xyz(7, 8, map.level));
  m->map_level = static_cast<short>(map.level + 1);  // a level that is not loaded
  move_mob(m, 1, 1);
  EXPECT_EQ(7, m->x);
  move_mob(nullptr, 1, 1);
}

}  // namespace
