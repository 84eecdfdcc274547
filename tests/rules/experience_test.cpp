// Experience and levels: what an award comes to, the level check with and without level-up
// points, creatures' levels and evolution, and what a player alone gets of a party's
// shares.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "common/config.h"
#include "rules/experience.h"
#include "services/database/happy_hour.h"
#include "services/server_flags.h"
#include "tests/rules/combat_fixture.h"

namespace combattest {
namespace {

// The least experience that reaches the level, from the common curve.
int xp_for_level(int level) {
  int lo = 0, hi = 2000000000;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    int16_t reached = 0;
    float percent = 0;
    xp_to_level(mid, reached, percent);
    if (reached >= level)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

class Experience : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    PLAYER_LEVELS = true;
    max_level = 0;
    server_config.set("xp_multiplier", 1);
    ann_ = &player(0, "Ann", 10, 10);
    lines(0);
  }
  Player* ann_ = nullptr;
  SavedGlobal<bool> levels_{PLAYER_LEVELS};
  SavedGlobal<int> max_level_{max_level};
  SavedGlobal<float> happy_hour_{happy_hour_multiplier};
};

// What one award comes to: the multipliers in order, each percentage rounded half up, and
// nothing at all when the total would pass two thousand million.
TEST_F(Experience, WhatAnAwardComesTo) {
  sc.races.resize(2);
  sc.races[1].reserved_percent = 150;
  const struct {
    const char* name;
    int multiplier, base, start_xp;
    bool announce, subscriber, dm;
    int race, bonus;
    float happy;
    int result, xp;
    std::vector<std::string> told;
  } cases[] = {
      {"no multiplier: nothing", 0, 100, 0, true, false, false, 0, 0, 1.0f, 0, 0, {}},
      {"one point, told", 1, 1, 0, true, false, false, 0, 0, 1.0f, 0, 1, {"M You received 1 experience point."}},
      {"several, told", 3, 5, 0, true, false, false, 0, 0, 1.0f, 0, 15, {"M You received 15 experience points."}},
      {"untold award", 1, 5, 0, false, false, false, 0, 0, 1.0f, 0, 5, {}},
      {"staff are always told", 1, 5, 0, false, false, true, 0, 0, 1.0f, 0, 5, {"M You received 5 experience points."}},
      {"happy hour", 1, 10, 0, false, false, false, 0, 0, 1.5f, 0, 15, {}},
      {"race share, half up", 1, 3, 0, false, false, false, 1, 0, 1.0f, 0, 5, {}},
      {"subscription bonus, half up", 1, 5, 0, false, true, false, 0, 10, 1.0f, 0, 6, {}},
      {"no bonus for others", 1, 5, 0, false, false, false, 0, 10, 1.0f, 0, 5, {}},
      {"a product past the int range is dropped whole", 1000, 3000000, 0, true, false, false, 0, 0, 1.0f, 0, 0, {}},
      {"an award that would reach the ceiling", 1, 1000, 1999999000, true, false, false, 0, 0, 1.0f, 0, 1999999000, {}},
      {"just below the ceiling", 1, 999, 1999999000, true, false, false, 0, 0, 1.0f, 0, 1999999999,
       {"M You received 999 experience points."}},
  };
  PLAYER_LEVELS = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_config.set("xp_multiplier", c.multiplier);
    server_config.set("subscription_bonus_xp", c.bonus);
    happy_hour_multiplier = c.happy;
    ann_->xp = c.start_xp;
    ann_->subscriber = c.subscriber;
    ann_->dm = c.dm;
    ann_->race = static_cast<short>(c.race);
    EXPECT_EQ(c.result, give_xp(0, c.base, c.announce ? XpAward::announced : XpAward::quiet));
    EXPECT_EQ(c.xp, ann_->xp);
    EXPECT_EQ(c.told, told(0));
  }
  ann_->race = 1;
  ann_->xp = 0;
  give_xp(0, 3, XpAward::ignoring_race);
  EXPECT_EQ(3, ann_->xp) << "the race's share left out";
}

TEST_F(Experience, LevelsRiseOneMessageEachAndStopAtTheCap) {
  EXPECT_EQ(1, give_xp(0, xp_for_level(3), XpAward::quiet));
  EXPECT_EQ(3, ann_->lvl);
  EXPECT_EQ((std::vector<std::string>{"M \x12You have reached level 2!", "M \x12You have reached level 3!"}), told(0));

  max_level = 4;
  EXPECT_EQ(1, give_xp(0, xp_for_level(9), XpAward::quiet));
  EXPECT_EQ(4, ann_->lvl) << "no level past max_level";
  EXPECT_FALSE(check_level(0));

  PLAYER_LEVELS = false;
  max_level = 0;
  lines(0);
  EXPECT_FALSE(check_level(0)) << "levels are off";
  EXPECT_EQ(4, ann_->lvl);
}

// With level-up points the level waits until they are spent: the "X" line with fast
// levelling, the shrine otherwise, and nothing more while points are unspent.
TEST_F(Experience, LevelUpPointsInsteadOfLevels) {
  server_config.set("level_up_orbs", 2);
  server_config.set("fast_level_up", 1);
  ann_->hp = 3;
  EXPECT_EQ(0, give_xp(0, xp_for_level(2), XpAward::quiet));
  EXPECT_EQ(1, ann_->lvl);
  EXPECT_EQ(2, ann_->stat_orbs);
  EXPECT_EQ((std::vector<std::string>{"X 1 2"}), told(0));
  EXPECT_EQ(ann_->get_hp_max(), ann_->hp) << "fast levelling refills";
  EXPECT_FALSE(check_level(0)) << "points unspent";

  server_config.set("fast_level_up", 0);
  ann_->stat_orbs = 0;
  EXPECT_TRUE(check_level(0));
  EXPECT_EQ((std::vector<std::string>{"M \x12You feel experienced! You should meditate at a shrine on what you have learned."}),
            told(0));
}

// Creatures: one level per award, never past max_monster_level, and the evolution asked
// for at each multiple of evolve_level.
TEST_F(Experience, CreatureLevelsAndEvolution) {
  server_config.set("max_monster_level", 20);
  server_config.set("evolve_level", 10);
  Monster* pet = monster(RAT, 12, 12);
  pet->lvl = 18;
  pet->xp = xp_for_level(18);
  pet->evo_lvl = 1;
  EXPECT_EQ(1, give_xp(pet->id, xp_for_level(25), XpAward::quiet));
  EXPECT_EQ(19, pet->lvl) << "one level per award";
  EXPECT_EQ(2, give_xp(pet->id, 1, XpAward::quiet)) << "level 20 = 10 x (1 + 1)";
  EXPECT_EQ(20, pet->lvl);
  const int xp = pet->xp;
  EXPECT_EQ(0, give_xp(pet->id, 1000, XpAward::quiet));
  EXPECT_EQ(xp, pet->xp) << "nothing at the highest level";
  EXPECT_EQ(0, give_xp(29999, 10, XpAward::quiet)) << "nobody";
}

// Alone (no party near), the player gets the whole award and the whole stack, and a dead
// player gets no experience.
TEST_F(Experience, AloneThePlayerGetsItAll) {
  common_config.set("max_inventory", 60);
  give_party_xp(0, 7);
  EXPECT_EQ(7, ann_->xp);
  ann_->hp = 0;
  give_party_xp(0, 7);
  EXPECT_EQ(7, ann_->xp);
  divide_loot(0, Item(I_BREAD), 5);
  EXPECT_EQ(5, player_inventories[0].get_qty(Item(I_BREAD)));
  divide_loot(0, Item(I_BREAD), 0);
  EXPECT_EQ(5, player_inventories[0].get_qty(Item(I_BREAD)));
}

}  // namespace
}  // namespace combattest
