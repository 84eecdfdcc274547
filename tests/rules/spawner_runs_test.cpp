// The spawner runs on the fixture's floor level: their timers, their maximum, the
// players who must not see a creature appear, dungeons that do not refill while someone
// is in them, forced runs, and chests.
#include <gtest/gtest.h>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "rules/spawners.h"
#include "tests/rules/monster_fixture.h"

namespace monstertest {
namespace {

// Each test puts spawners on the fixture's one level, starts a run and counts what appeared. Runs
// come about in three ways: after_seconds moves the clock and makes an unforced run, checkspawners
// with its second argument true skips the wait, and kickstart_spawners fills a level at once. In
// these tests a run returns the level's number when something was made and -1 when nothing was, so
// the return value and the counts check each other.
constexpr int RAT = combattest::RAT;

class SpawnerRuns : public MonsterLife {
 protected:
  Spawner* add(int type, int code, int rate, int max, int x, int y, int area) {
    return map_->spawners.add(type, code, rate, LEVEL, max, 0, x, y, area, 0, "");
  }
  int made_by(const Spawner* s) const { return map_->count_mon_from_spawner(s->number, 0, 0, false); }
  int chests_within(int x, int y, int r) const {
    int n = 0;
    for (int cy = y - r; cy <= y + r; ++cy)
      for (int cx = x - r; cx <= x + r; ++cx)
        for (const MapItem* i = map_->get_item_ptr(cx, cy); i; i = i->next)
          if (get_base_code(i->code) == BASE_CHEST) ++n;
    return n;
  }
  // Seconds pass on the server clock, then one (unforced) run of the level.
  int after_seconds(int64_t seconds) {
    // The clock counts tenths of a second, hence the 10. Calls add up, since each starts from the
    // current second.
    set_clock((curr_s + seconds) * 10);
    return checkspawners(LEVEL, false, true, "");
  }
};

// Each case stops one second short of the due time and then adds that second: for rate 0, 179
// seconds make nothing and the 180th makes the rat.
TEST_F(SpawnerRuns, ASpawnerWaitsItsRate) {
  const struct {
    const char* label;
    int type, code, rate_minutes, global_rate, seconds;
  } cases[] = {
      {"a monster spawner of rate 0: three minutes", SPAWN_MONSTER, RAT, 0, 0, 180},
      {"a chest spawner of rate 0: fifteen minutes", SPAWN_ITEM, 3, 0, 0, 900},
      {"a monster spawner under a global rate of 300", SPAWN_MONSTER, RAT, 1, 300, 300},
      {"a chest of rate class 5 under a global rate", SPAWN_ITEM, 0x25, 5, 300, 780},
      {"ten hours: 36,000 seconds", SPAWN_MONSTER, RAT, 600, 0, 36000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    server_config.set("global_spawn_rate", c.global_rate);
    map_->spawners.clear();
    add(c.type, c.code, c.rate_minutes, 1, 20, 20, 0);
    EXPECT_EQ(-1, after_seconds(c.seconds - 1));
    EXPECT_EQ(LEVEL, after_seconds(1));
    // The maximum is 1 and the square is shared, so what this case made must go before the next
    // one starts.
    monsters.delete_all();
    map_->destroy_pile(20, 20);
    map_->clear_sent_at(20, 20);
  }
}

TEST_F(SpawnerRuns, AnAreaOfMinusOneKeepsOneCreature) {
  Spawner* s = add(SPAWN_MONSTER, RAT, 1, 5, 20, 20, -1);
  EXPECT_EQ(1, s->sp_max);
  kickstart_spawners(LEVEL);
  EXPECT_EQ(1, made_by(s));
}

TEST_F(SpawnerRuns, KickstartingMakesUpToFiveAtOnceWithinTheMaximum) {
  Spawner* few = add(SPAWN_MONSTER, RAT, 1, 3, 5, 5, 2);
  Spawner* many = add(SPAWN_MONSTER, RAT, 1, 10, 30, 30, 3);
  kickstart_spawners(LEVEL);
  EXPECT_EQ(3, made_by(few));
  EXPECT_EQ(5, made_by(many));
  // The list can hold null entries, so each is tested before use.
  for (Monster* m : monsters.get_list()) {
    if (m && m->spawner_id == few->number) {
      EXPECT_EQ(2, m->wander_radius);
    }
  }
}

TEST_F(SpawnerRuns, APlayerSevenSquaresAwaySeesTheSpawnEightDoesNot) {
  Player& p = player(0, "Ann", 2, 2);
  Spawner* s = add(SPAWN_MONSTER, RAT, 1, 1, 20, 20, 0);
  // The order matters: at 8 the rat appears and fills the maximum of 1, after which a refusal at 7
  // would prove nothing. Even a forced run is held back at 7.
  for (int distance : {7, 8}) {
    SCOPED_TRACE(distance);
    p.mov_to(20 + distance, 20 - distance);
    EXPECT_EQ(distance == 7 ? -1 : LEVEL, checkspawners(LEVEL, true, true, ""));
    EXPECT_EQ(distance == 7 ? 0 : 1, made_by(s));
  }
}

TEST_F(SpawnerRuns, ADungeonWithAPlayerInItDoesNotRefillAContinentDoes) {
  player(0, "Ann", 2, 2);
  Spawner* s = add(SPAWN_MONSTER, RAT, 1, 1, 30, 30, 0);
  EXPECT_EQ(-1, after_seconds(120));
  // The blocked run leaves the timer at -5, not 0, so the next wait is 65 seconds; the 70 below
  // cover it, where 60 would reach only 55.
  EXPECT_EQ(-5, s->elapsed);
  EXPECT_EQ(0, made_by(s));

  server_config.set("always_spawn", 1);
  EXPECT_EQ(LEVEL, after_seconds(70));
  EXPECT_EQ(1, made_by(s));

  server_config.set("always_spawn", 0);
  // The first rat fills the maximum of 1 and has to go before the continent can show a refill.
  monsters.delete_all();
  map_->clear_sent_at(30, 30);
  map_->type = CONTINENT;
  EXPECT_EQ(LEVEL, after_seconds(60));
  EXPECT_EQ(1, made_by(s));
}

TEST_F(SpawnerRuns, AChestSpawnerWithAnAreaNeverHoldsMoreThanItsMaximum) {
  add(SPAWN_ITEM, 3, 1, 2, 20, 20, 3);
  // Twenty forced runs are far more than two chests need, so a total of 2 shows the maximum at
  // work.
  for (int i = 0; i < 20; ++i) checkspawners(LEVEL, true, true, "");
  EXPECT_EQ(2, chests_within(20, 20, 3));
  EXPECT_EQ(2, map_->count_items_of_code(Item(BASE_CHEST), 0, 0, 0));
}

TEST_F(SpawnerRuns, NothingRunsWithoutALoadedLevel) {
  add(SPAWN_MONSTER, RAT, 1, 1, 20, 20, 0);
  EXPECT_EQ(-1, checkspawners(LEVEL + 1, true, true, ""));
  // The spawner is still empty after both refusals, which leaves the last call something to make
  // once the count is restored.
  loaded_level_count = 0;
  EXPECT_EQ(-1, checkspawners(LEVEL, true, true, ""));
  loaded_level_count = 1;
  EXPECT_EQ(LEVEL, checkspawners(-1, true, true, "")) << "the round robin finds the one level";
}

}  // namespace
}  // namespace monstertest
