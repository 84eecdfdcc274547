// The monster tick: its gate on the clock, the removal of the dead and the expired, the
// once-a-second upkeep, a pet's loyalty, and how long a monster waits between actions.
#include <gtest/gtest.h>

#include "common/config.h"
#include "rules/monster_round.h"
#include "rules/monster_tick_work.h"
#include "rules/pets.h"
#include "tests/rules/monster_fixture.h"
#include "world/levels/map_feature.h"

namespace monstertest {
namespace {

constexpr int RAT = combattest::RAT, WATCH = combattest::WATCH;

class MonsterTick : public MonsterLife {
 protected:
  // A creature whose time is up: any tick that runs removes it.
  int expired_creature() {
    Monster* m = monster(RAT, 20, 20);
    m->time_alive = 0;
    return m->id;
  }
};

TEST_F(MonsterTick, TheGateMeasuresTheMillisecondsWithinTheSecond) {
  const struct {
    const char* label;
    int last_ms, now_ms;
    bool runs;
  } cases[] = {
      {"200 ms later", 0, 200, false},
      {"exactly 250 ms later", 0, 250, false},
      {"251 ms later", 0, 251, true},
      {"1,100 ms later measures 100 ms", 0, 100, false},
      {"260 ms later across the second", 800, 60, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const int id = expired_creature();
    monster_tick_gate.last_ms = c.last_ms;
    curr_ms = c.now_ms;
    do_monsters();
    EXPECT_EQ(!c.runs, get_monster_ptr(id) != nullptr);
    EXPECT_EQ(c.runs ? c.now_ms : c.last_ms, monster_tick_gate.last_ms);
    monsters.remove(id);
  }
}

TEST_F(MonsterTick, TurnBasedPlayTicksOncePerTurn) {
  common_config.set("turn_based", 1);
  monster_tick_gate.last_turn = curr_s;
  int id = expired_creature();
  do_monsters();
  EXPECT_NE(nullptr, get_monster_ptr(id)) << "the same turn";
  ++curr_s;
  do_monsters();
  EXPECT_EQ(nullptr, get_monster_ptr(id)) << "the next turn";
  EXPECT_EQ(curr_s, monster_tick_gate.last_turn);
}

TEST_F(MonsterTick, AnExpiredSummonRunsItsDeathFunctionAKilledMonsterDoesNot) {
  scripts(R"(
    calls = 0
    function on_death(m, n) calls = calls + 1; last_arg = n; last_id = m.id end
  )");
  Monster* summon = monster(RAT, 10, 10);
  summon->death_func = "on_death";
  summon->time_alive = 1;
  Monster* killed = monster(RAT, 12, 12);
  killed->death_func = "on_death";
  killed->hp = 0;
  const int summon_id = summon->id, killed_id = killed->id;

  tick_at(START_TENTHS);  // the summon's last second passes; the killed one goes
  EXPECT_EQ(nullptr, get_monster_ptr(killed_id));
  ASSERT_NE(nullptr, get_monster_ptr(summon_id));
  EXPECT_EQ(0, get_monster_ptr(summon_id)->time_alive);
  EXPECT_EQ(0, script_number("calls"));

  tick_at(START_TENTHS + 3);
  EXPECT_EQ(nullptr, get_monster_ptr(summon_id));
  EXPECT_EQ(1, script_number("calls"));
  EXPECT_EQ(-1, script_number("last_arg"));
  EXPECT_EQ(summon_id, script_number("last_id"));
}

TEST_F(MonsterTick, WhatStaysWhenItsHitPointsAreGone) {
  Monster* pet = monster(RAT, 10, 10);
  pet->pet = true;
  pet->owner_id = 0;
  pet->hp = 0;
  pet->bond_t = 1 << 20;
  server_config.set("bond_time", 600);
  Monster* knocked_down = monster(WATCH, 14, 14);
  knocked_down->hp = 0;
  map_->betting_ring = true;
  tick_at(START_TENTHS);
  EXPECT_NE(nullptr, get_monster_ptr(pet->id)) << "a dead pet waits to be raised";
  EXPECT_NE(nullptr, get_monster_ptr(knocked_down->id)) << "a good creature down in the ring";
}

// One upkeep of a monster standing alone, far from any player: its hit points after it.
TEST_F(MonsterTick, TheUpkeepsHitPoints) {
  const struct {
    const char* label;
    int hp_max, hp;
    int status;  // set to 100 when not -1
    bool ring;
    short regen_delay;
    int64_t second;  // the server second of the upkeep
    int expected_hp;
  } cases[] = {
      {"wounded: a twentieth", 100, 50, HN_WOUNDED, false, 0, 1001, 45},
      {"wounded with 19: nothing", 19, 10, HN_WOUNDED, false, 0, 1001, 10},
      {"poisoned: a hundredth, at least 1", 50, 30, HN_POISONED, false, 0, 1001, 29},
      {"no poison damage in the ring", 50, 30, HN_POISONED, true, 0, 1001, 30},
      {"natural regeneration", 200, 100, -1, false, 0, 1001, 102},
      {"no regeneration in the ring", 200, 100, -1, true, 0, 1001, 100},
      {"regeneration waits its delay", 200, 100, -1, false, 3, 1001, 100},
      {"the regeneration status on every third second", 200, 100, HN_REGENERATION, false, 3, 1002, 106},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    map_->betting_ring = c.ring;
    Monster* m = monster(RAT, 30, 30, c.hp_max);
    m->hp = c.hp;
    m->regen_countdown = c.regen_delay;
    m->immobile = true;
    if (c.status >= 0) m->set_health(c.status, 100);
    due(m);
    tick_at(c.second * 10 + 1);
    EXPECT_EQ(c.expected_hp, m->hp);
    if (c.regen_delay > 0 && c.status < 0) {
      EXPECT_EQ(c.regen_delay - 1, m->regen_countdown);
    }
    monsters.remove(m->id);
  }
}

TEST_F(MonsterTick, StatusesCountDownExceptInTheRing) {
  Monster* m = monster(RAT, 30, 30);
  m->immobile = true;
  m->set_health(HN_CONFUSED, 2);
  due(m);
  tick_at(START_TENTHS);
  EXPECT_EQ(1, m->get_health(HN_CONFUSED));
  tick_at(START_TENTHS + 10);
  EXPECT_EQ(0, m->get_health(HN_CONFUSED));
  EXPECT_EQ(0u, m->active_health.count(HN_CONFUSED));

  map_->betting_ring = true;
  m->set_health(HN_CONFUSED, 2);
  tick_at(START_TENTHS + 20);
  EXPECT_EQ(2, m->get_health(HN_CONFUSED));
}

// A pet whose owner is on another level, upkept for many minutes with its meals due.
class PetLoyalty : public MonsterTick {
 protected:
  Monster* hungry_pet(bool hitched) {
    Player& owner = player(0, "Ann", 2, 2);
    owner.account_name = "ann";
    owner.map_level = 8;  // away
    Monster* pet = monster(RAT, 20, 20);
    pet->pet = true;
    pet->owner_id = 0;
    pet->loyalty = 10;
    pet->hunger = -50;
    pet->immobile = true;
    owner.pet_id = pet->id;
    if (hitched) {
      EXPECT_EQ(0, map_->add_feat(20, 20, FEATURE_HOOK, 0, 0, 0, Item(0), "ann"));
    }
    return pet;
  }
  // 60 upkeeps: the pet's meal minute comes once.
  void minutes(Monster* pet, int n) {
    for (int i = 0; i < n; ++i) {
      pet->upkeep_count = 59;
      due(pet);
      tick_at(START_TENTHS + i * 10);
    }
  }
};

TEST_F(PetLoyalty, AHitchedPetKeepsItsLoyaltyWhileItsOwnerIsAway) {
  Monster* pet = hungry_pet(true);
  minutes(pet, 40);
  EXPECT_EQ(10, pet->loyalty);
}

TEST_F(PetLoyalty, AHungryPetLeftAloneLosesLoyaltyThenDeserts) {
  Monster* pet = hungry_pet(false);
  const int id = pet->id;
  minutes(pet, 12);
  ASSERT_NE(nullptr, get_monster_ptr(id));
  EXPECT_LT(pet->loyalty, 10);
  pet->loyalty = 2;
  due(pet);
  tick_at(START_TENTHS + 500);
  EXPECT_EQ(PS_WILD, pet->pet_state) << "at loyalty 2 it turns wild";

  pet->loyalty = 0;
  pet->pet_flags = "h";
  tick_at(START_TENTHS + 510);
  EXPECT_TRUE(pet->pet) << "'h' keeps it";

  pet->pet_flags.clear();
  tick_at(START_TENTHS + 520);
  EXPECT_FALSE(pet->pet);
  EXPECT_EQ(-1, pet->owner_id);
  EXPECT_EQ(30, pet->time_alive);
  EXPECT_EQ(-1, player_table[0].pet_id);
}

TEST(ActionDelay, TenthsBetweenTwoActions) {
  const struct {
    const char* label;
    short speed;
    int status;
    int action;
    bool turn_based;
    int tenths;
  } cases[] = {
      {"speed / 150", 900, -1, MA_CHASE, false, 6},
      {"hexed: 8 whatever the speed", 250, HN_HEXED, MA_CHASE, false, 8},
      {"slowed: 8", 3000, HN_SLOWED, MA_NOTHING, false, 8},
      {"hexed in turn-based play: 30", 900, HN_HEXED, MA_CHASE, true, 30},
      {"casting: four times", 900, -1, MA_CAST, false, 24},
      {"attacking: four times", 900, -1, MA_ATTACK, false, 24},
      {"fleeing: three times", 900, -1, MA_FLEE, false, 18},
      {"walking its route: three times", 900, -1, MA_WAYPOINTS, false, 18},
      {"hexed and casting", 900, HN_HEXED, MA_CAST, false, 32},
  };
  SavedGlobal<Config> common(common_config);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    common_config.set("turn_based", c.turn_based ? 1 : 0);
    Monster m;
    m.speed = c.speed;
    m.action = c.action;
    if (c.status >= 0) m.set_health(c.status, 10);
    EXPECT_EQ(c.tenths, action_delay(m));
  }
}

TEST_F(MonsterTick, AHexedMonsterActsAtMostEveryEightTenths) {
  Monster* m = monster(RAT, 20, 20);
  m->speed = 250;
  m->set_health(HN_HEXED, 1000);
  m->action_stamp = static_cast<int>(START_TENTHS);
  int acted = 0;
  for (int64_t t = START_TENTHS + 1; t <= START_TENTHS + 40; ++t) {
    const int before = m->action_stamp;
    tick_at(t);
    if (m->action_stamp != before) {
      ++acted;
      EXPECT_EQ(9, m->action_stamp - before) << "acts once more than 8 tenths have passed";
    }
  }
  EXPECT_EQ(4, acted);
}

// A round in slices: each creature's heartbeat counts its ticks in a global of its own.
class MonsterRounds : public MonsterTick {
 protected:
  void SetUp() override {
    MonsterTick::SetUp();
    scripts(R"(
      function beat(m, n) local k = "t" .. m.id; _G[k] = (_G[k] or 0) + 1 end
    )");
  }
  int counted(int x, int y) {
    Monster* m = monster(RAT, x, y);
    m->heartbeat_func = "beat";
    return m->id;
  }
  // -999 when the creature was never ticked.
  static double ticks(int id) { return script_number(("t" + std::to_string(id)).c_str()); }
  // Every creature's upkeep due again, so that a second tick within the round would show;
  // none of them acts.
  static void all_due() {
    for (Monster* m : monsters.enum_array) {
      if (!m) continue;
      m->upkeep_stamp = 0;
      m->action_stamp = static_cast<int>(curr_tenths);
    }
  }
  static void open_gate() { monster_tick_gate.last_ms = (curr_ms + 500) % 1000; }
  // A slice's clock: each creature's upkeep costs what its heartbeat adds to the script's
  // `work`, in microseconds.
  static int64_t work_clock_us() { return static_cast<int64_t>(script_number("work")); }
};

TEST_F(MonsterRounds, EveryCreatureIsTickedOncePerRoundWhateverTheSlices) {
  std::vector<int> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(counted(10 + i, 10 + i % 3));
  for (int slices : {1, 3, 7, 10, 50}) {
    SCOPED_TRACE(slices);
    for (int id : ids) lua_pushnil(lua_state), lua_setglobal(lua_state, ("t" + std::to_string(id)).c_str());
    const size_t size = monsters.enum_array.size();
    const size_t share = (size + static_cast<size_t>(slices) - 1) / static_cast<size_t>(slices);
    MonsterRound round(slices);
    open_gate();
    size_t walked = 0;
    int steps = 0;
    do {
      all_due();
      ASSERT_TRUE(round.step());
      EXPECT_GE(share, round.last_slice());
      walked += round.last_slice();
      ++steps;
    } while (round.running() && steps <= slices);
    EXPECT_FALSE(round.running());
    EXPECT_EQ(size, walked);
    EXPECT_EQ(static_cast<int>((size + share - 1) / share), steps);
    for (int id : ids) EXPECT_EQ(1, ticks(id)) << id;
    EXPECT_FALSE(round.step()) << "the gate stays shut until 250 ms have passed";
  }
}

void set_script_number(const std::string& name, double value) {
  lua_pushnumber(lua_state, value);
  lua_setglobal(lua_state, name.c_str());
}

// A slice ends once its creatures have used its budget, the creature that crossed it
// included; the round goes on in more passes, and every creature is still ticked once.
TEST_F(MonsterRounds, ASliceEndsOnceItsCreaturesHaveTakenItsBudget) {
  scripts(R"(
    work = 0
    function beat(m, n) local k = "t" .. m.id; _G[k] = (_G[k] or 0) + 1 end
    function costly(m, n) beat(m, n); work = work + (_G["cost" .. m.id] or 0) end
  )");
  const struct {
    const char* label;
    std::vector<int> costs;  // of each creature, in the registry's order
    int64_t budget_us;
    std::vector<size_t> slices;
  } cases[] = {
      {"cheap creatures: the shares of the round", {1, 1, 1, 1, 1, 1}, 100, {3, 3}},
      {"the third crosses the budget at its share's end", {40, 40, 40, 40, 40, 40}, 100, {3, 3}},
      {"heavy ones at the front", {60, 60, 60, 1, 1, 1}, 100, {2, 3, 1}},
      {"one over the budget alone", {500, 1, 1, 500, 1, 1}, 100, {1, 3, 2}},
      {"no budget: the shares alone", {500, 500, 500, 500, 500, 500}, 0, {3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<int> gone;
    for (const Monster* m : monsters.enum_array)
      if (m) gone.push_back(m->id);
    for (int id : gone) monsters.remove(id);
    monsters.refresh_list();
    for (size_t i = 0; i < c.costs.size(); ++i) monster(RAT, 10 + static_cast<int>(i), 10)->heartbeat_func = "costly";
    monsters.refresh_list();
    ASSERT_EQ(c.costs.size(), monsters.enum_array.size());
    std::vector<int> ids;
    for (size_t i = 0; i < c.costs.size(); ++i) {
      ids.push_back(monsters.enum_array[i]->id);
      set_script_number("cost" + std::to_string(ids.back()), c.costs[i]);
      lua_pushnil(lua_state);
      lua_setglobal(lua_state, ("t" + std::to_string(ids.back())).c_str());
    }
    MonsterRound round(2, {c.budget_us, work_clock_us});
    open_gate();
    std::vector<size_t> slices;
    do {
      all_due();
      ASSERT_TRUE(round.step());
      slices.push_back(round.last_slice());
    } while (round.running() && slices.size() <= c.costs.size());
    EXPECT_EQ(c.slices, slices);
    for (int id : ids) EXPECT_EQ(1, ticks(id)) << id;
  }
}

// Between two slices a creature is made, one not yet reached is removed and the list is
// refreshed (as a leave does): the removed one is never touched, the walk keeps its order,
// and the new one waits for the next round.
TEST_F(MonsterRounds, CreaturesMadeOrRemovedMidRoundAndAListRefreshed) {
  std::vector<int> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(counted(10 + i, 10 + i % 3));
  // Slices of four: the last one reaches past the round's end, where the newcomer stands.
  ASSERT_EQ(10u, monsters.enum_array.size());
  MonsterRound round(3);
  open_gate();
  all_due();
  ASSERT_TRUE(round.step());
  ASSERT_TRUE(round.running());
  const int removed = ids.back(), newcomer = counted(30, 30);
  ids.pop_back();
  monsters.remove(removed);
  monsters.refresh_list();
  while (round.running()) {
    all_due();
    round.step();
  }
  for (int id : ids) EXPECT_EQ(1, ticks(id)) << id;
  EXPECT_EQ(-999, ticks(removed));
  EXPECT_EQ(-999, ticks(newcomer)) << "made during the round";
  set_clock(START_TENTHS + 10);
  open_gate();
  all_due();
  do_monsters();
  EXPECT_EQ(1, ticks(newcomer)) << "the next round";
  for (int id : ids) EXPECT_EQ(2, ticks(id)) << id;
}

}  // namespace
}  // namespace monstertest
