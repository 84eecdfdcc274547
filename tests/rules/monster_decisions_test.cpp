// What monsters decide and do: fleeing and turning to fight, a guarding pet's leash,
// shooting, following a player through a portal, stepping off a way out, the shops'
// hours, steps across a continent's seam, and facing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "common/config.h"
#include "common/data/spells.h"
#include "rules/monster_ai.h"
#include "tests/rules/monster_fixture.h"
#include "world/levels/map_feature.h"

namespace monstertest {
namespace {

constexpr int RAT = combattest::RAT, WATCH = combattest::WATCH;

class MonsterDecisions : public MonsterLife {
 protected:
  void SetUp() override {
    MonsterLife::SetUp();
    ann_ = &player(0, "Ann", 10, 10);
  }
  // An evil rat that can bite, after the player.
  Monster* hunter(int x, int y, int hp_max = 100) {
    Monster* m = monster(RAT, x, y, hp_max);
    m->set_thaco(5);
    m->target_id = 0;
    return m;
  }
  bool told(const std::string& line) { return has_line(lines(0), line); }

  Player* ann_ = nullptr;
};

TEST_F(MonsterDecisions, AFrightenedMonsterFleesThenStopsWhenItsTargetIsFarOff) {
  Monster* rat = hunter(12, 10);
  rat->morale = 0.3f;
  rat->hp = 29;
  EXPECT_FALSE(monster_decide_action(rat));
  EXPECT_EQ(MA_FLEE, rat->action);
  EXPECT_TRUE(told("M The giant rat flees in terror!"));

  // Still afraid and the player still near: it keeps fleeing, without a second word.
  monster_decide_action(rat);
  EXPECT_EQ(MA_FLEE, rat->action);
  EXPECT_FALSE(told("M The giant rat flees in terror!"));

  // Out of sight + 2: it stops and forgets the player.
  map_->remove_sent_data(ann_);
  place_player(*map_, 0, 21, 10);
  monster_decide_action(rat);
  EXPECT_NE(MA_FLEE, rat->action);
  EXPECT_EQ(-1, rat->target_id);
}

TEST_F(MonsterDecisions, AMonsterHealedPastItsMoraleStopsFleeing) {
  Monster* rat = hunter(12, 10);
  rat->morale = 0.3f;
  rat->hp = 29;
  monster_decide_action(rat);
  ASSERT_EQ(MA_FLEE, rat->action);
  rat->hp = 60;
  monster_decide_action(rat);
  EXPECT_NE(MA_FLEE, rat->action);
}

TEST_F(MonsterDecisions, ACorneredMonsterTurnsToFightAndNeverFleesForMoraleAgain) {
  map_->remove_sent_data(ann_);
  place_player(*map_, 0, 1, 1);
  Monster* rat = hunter(0, 0);
  monster(WATCH, 1, 0);
  monster(WATCH, 0, 1);
  rat->morale = 0.3f;
  rat->hp = 29;
  monster_decide_action(rat);
  ASSERT_EQ(MA_FLEE, rat->action);
  monster_do_action(rat);
  EXPECT_EQ(0, rat->x);
  EXPECT_EQ(0, rat->y);
  EXPECT_EQ(0.0f, rat->morale);
  EXPECT_NE(MA_FLEE, rat->action);
  Lines got = lines(0);
  EXPECT_TRUE(has_line(got, "M The giant rat flees in terror!"));
  EXPECT_TRUE(has_line(got, "M The giant rat turns to fight!"));

  rat->hp = 10;
  monster_decide_action(rat);
  EXPECT_NE(MA_FLEE, rat->action);
}

TEST_F(MonsterDecisions, AGuardingPetBeyondItsLeashWalksBackToItsOwner) {
  Monster* pet = monster(WATCH, 13, 10);
  pet->set_thaco(5);
  pet->pet = true;
  pet->owner_id = 0;
  pet->pet_state = PS_GUARDING;
  pet->leash = 2;
  Monster* rat = monster(RAT, 14, 10);
  pet->target_id = rat->id;
  monster_decide_action(pet);
  EXPECT_EQ(MA_FOLLOW_OWNER, pet->action);
  EXPECT_EQ(1, monster_do_action(pet));
  EXPECT_EQ(12, pet->x) << "a step towards the owner";
  EXPECT_EQ(rat->hp_max, rat->hp) << "not a blow";

  pet->leash = 3;
  monster_decide_action(pet);
  EXPECT_NE(MA_FOLLOW_OWNER, pet->action) << "within its leash it stays on its target";
}

// Once fleeing, a monster keeps on while its target is near and it has at most half its
// health; one point more and it stops.
TEST_F(MonsterDecisions, AFleeingMonsterStopsAboveHalfItsHealth) {
  const struct {
    int hp;
    bool flees;
  } cases[] = {{49, true}, {50, true}, {51, false}, {100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("hit points " + std::to_string(c.hp) + " of 100");
    Monster* rat = hunter(12, 10);
    rat->morale = 0;  // no fear of its own: only the rule of the fleeing
    rat->hp = c.hp;
    rat->action = MA_FLEE;
    monster_decide_action(rat);
    EXPECT_EQ(c.flees, rat->action == MA_FLEE);
    monsters.remove(rat->id);
  }
}

// Turned undead flee whatever their health, and go on fleeing however far the player is,
// until the turning wears off.
TEST_F(MonsterDecisions, ATurnedMonsterFleesUntilTheTurningEnds) {
  Monster* rat = hunter(12, 10);
  rat->set_health(HN_TURNED, 10);
  EXPECT_FALSE(monster_decide_action(rat));
  EXPECT_EQ(MA_FLEE, rat->action);
  EXPECT_TRUE(told("M The giant rat flees in terror!"));
  map_->remove_sent_data(ann_);
  place_player(*map_, 0, 30, 10);
  monster_decide_action(rat);
  EXPECT_EQ(MA_FLEE, rat->action) << "far off, still turned";
  rat->set_health(HN_TURNED, 0);
  monster_decide_action(rat);
  EXPECT_NE(MA_FLEE, rat->action);
  EXPECT_EQ(-1, rat->target_id);
}

// A shooter beside its target now and then steps back to shoot; one that never retreats
// does not, however often it decides.
TEST_F(MonsterDecisions, NeverRetreatKeepsAShooterInPlace) {
  for (const bool never : {false, true}) {
    SCOPED_TRACE(never ? "never retreats" : "may retreat");
    Monster* archer = hunter(11, 10);
    archer->range = 0x25;
    archer->never_retreat = never;
    int retreats = 0;
    for (int i = 0; i < 120; ++i) {
      archer->action = MA_NOTHING;
      archer->target_id = 0;
      monster_decide_action(archer);
      retreats += archer->action == MA_RETREAT ? 1 : 0;
    }
    if (never)
      EXPECT_EQ(0, retreats);
    else
      EXPECT_GT(retreats, 0);
    monsters.remove(archer->id);
  }
}

// A pet that follows its owner and knows the healing spell casts it when it stands beside
// him and he is hurt; a whole owner, or one two squares off, is only followed.
TEST_F(MonsterDecisions, AHealerPetHealsOnlyAHurtOwnerBesideIt) {
  SavedGlobal<Spells> spells_saved{spells};
  std::ofstream("dat/spells.txt")
      << "1\theal\tHeal\theal\t\t1\t2\tm\tm\tnecromancy\t0\t5\t0\tnone\ty\t0\t1d1\t\t0\ty\n";
  spells.load();
  ASSERT_EQ(1, spells.get_spell_id("heal"));
  server_config.set("spell_heal_friend", "heal");
  const int max = ann_->get_hp_max();
  const struct {
    const char* label;
    int x;
    int hp;
    bool heals;
  } cases[] = {
      {"beside a hurt owner", 11, max - 1, true},
      {"beside a whole owner", 11, max, false},
      {"two squares from a hurt owner", 12, max - 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Monster* pet = monster(WATCH, c.x, 10);
    pet->pet = true;
    pet->owner_id = 0;
    pet->pet_state = PS_FOLLOWING;
    pet->mana = 50;
    ASSERT_EQ(0, pet->learn_spell("heal"));
    ann_->hp = static_cast<short>(c.hp);
    monster_decide_action(pet);
    EXPECT_EQ(c.heals ? MA_CAST : MA_FOLLOW_OWNER, pet->action);
    monsters.remove(pet->id);
  }
}

// A following pet may stray its sight + 3 squares from its owner; one more and it is put
// beside him.
TEST_F(MonsterDecisions, AStrayPetIsBroughtBackPastItsSightAndThree) {
  for (const int away : {8, 9}) {
    SCOPED_TRACE(std::to_string(away) + " squares off, sight 5");
    Monster* pet = monster(WATCH, 10 + away, 10);
    pet->sight = 5;
    pet->pet = true;
    pet->owner_id = 0;
    pet->pet_state = PS_FOLLOWING;
    const bool brought = monster_decide_action(pet);
    EXPECT_EQ(away == 9, brought);
    if (away == 9) {
      EXPECT_LE(std::abs(pet->x - ann_->x), 1);
      EXPECT_LE(std::abs(pet->y - ann_->y), 1);
    } else {
      EXPECT_EQ(18, pet->x);
    }
    monsters.remove(pet->id);
  }
}

// An archer of range 0x25 reaches five squares and shoots missiles of kind 2.
TEST_F(MonsterDecisions, AnArcherShootsWithinItsRangeAndOnlyThen) {
  const struct {
    const char* label;
    int x;          // the archer's column; the player stands at 10
    short thaco;
    int action;
  } cases[] = {
      {"four squares away: a shot", 14, 5, MA_ATTACK_RANGED},
      {"five squares away: a shot", 15, 5, MA_ATTACK_RANGED},
      {"six squares away: the chase", 16, 5, MA_CHASE},
      {"no blow of its own, the player within reach: it keeps to itself", 14, 0, MA_RETURN},
      {"no blow of its own, next to the player: no blow", 11, 0, MA_RETURN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Monster* archer = hunter(c.x, 10);
    archer->set_thaco(c.thaco);
    archer->range = 0x25;
    archer->never_retreat = true;
    monster_decide_action(archer);
    EXPECT_EQ(c.action, archer->action);
    if (c.action == MA_ATTACK_RANGED) {
      lines(0);
      monster_do_action(archer);
      const std::string shot =
          "E " + std::to_string(archer->id) + " " + std::to_string(c.x) + " 10 6 2 10 10 " + std::to_string(LEVEL);
      EXPECT_TRUE(has_line(lines(0), shot)) << shot;
    }
    monsters.remove(archer->id);
  }
}

class ExitFollowing : public MonsterDecisions {
 protected:
  void SetUp() override {
    MonsterDecisions::SetUp();
    levels.resize(302);
    num_levels = 302;
    there_ = &add_level(20, 20, 9);
    ASSERT_EQ(0, map_->add_feat(20, 20, TRIG_PORTAL, 9, 5, 6, Item(0), ""));
  }
  // Ann steps through the portal next to her, out of the rat's sight.
  void ann_leaves() {
    map_->remove_sent_data(ann_);
    ann_->mov_to(20, 20);
    set_pursuers_exit(0, 20, 20, LEVEL, DIR_EAST);
    place_player(*there_, 0, 5, 6);
  }
  // Decisions and actions until the monster leaves the level (at most 40).
  static void pursue(Monster* m) {
    for (int i = 0; i < 40 && m->map_level == LEVEL; ++i) {
      monster_decide_action(m);
      monster_do_action(m);
    }
  }
  SMap* there_ = nullptr;
};

TEST_F(ExitFollowing, AMonsterFollowsAPlayerThroughAPortalThatNeedsNoItem) {
  Monster* rat = hunter(16, 20);
  ann_leaves();
  monster_decide_action(rat);
  EXPECT_EQ(MA_FOLLOW_EXIT, rat->action);
  EXPECT_EQ(FOLLOW_EXIT_SECONDS, rat->action_timer);
  EXPECT_EQ(-1, rat->target_id);
  pursue(rat);
  EXPECT_EQ(9, rat->map_level);
  EXPECT_LE(std::abs(rat->x - 5), 3);
  EXPECT_LE(std::abs(rat->y - 6), 3);
  EXPECT_EQ(rat->id, there_->get_sent_id_at(rat->x, rat->y));
  EXPECT_EQ(-1, map_->get_sent_id_at(20, 20));
  EXPECT_EQ(0, rat->wander_radius);
}

TEST_F(ExitFollowing, OnAnInstanceItFollowsOnlyIntoTheSameOwnersInstance) {
  map_->instance = true;
  map_->map_owner = "Ann";
  auto copy_of_nine = [&](int n, const std::string& owner) {
    SMap& copy = add_level(20, 20, n);
    copy.instance = true;
    copy.instance_level = 9;
    copy.map_owner = owner;
    return &copy;
  };
  copy_of_nine(300, "Bob");
  Monster* rat = hunter(19, 20);
  ann_leaves();
  pursue(rat);
  EXPECT_EQ(LEVEL, rat->map_level) << "Bob's copy is not where Ann went";

  SMap* anns = copy_of_nine(301, "Ann");
  rat->target_id = 0;
  set_pursuers_exit(0, 20, 20, LEVEL, DIR_EAST);
  pursue(rat);
  EXPECT_EQ(301, rat->map_level);
  EXPECT_EQ(rat->id, anns->get_sent_id_at(rat->x, rat->y));
}

TEST_F(MonsterDecisions, AStayingPetLeftOnAWayOutStepsOffIt) {
  ASSERT_EQ(0, map_->add_feat(5, 5, LV_CHANGE, 1, 0, 0, Item(0), ""));
  Monster* pet = monster(WATCH, 5, 5);
  pet->pet = true;
  pet->owner_id = 0;
  pet->pet_state = PS_STAYING;
  pet->action = MA_NOTHING;
  pet->wander_radius = -1;
  // Its step is drawn among the eight neighbours and its own square.
  int result = 0;
  for (int i = 0; i < 10 && pet->x == 5 && pet->y == 5; ++i) result = monster_do_action(pet);
  EXPECT_EQ(1, result);
  EXPECT_FALSE(pet->x == 5 && pet->y == 5);
}

TEST_F(MonsterDecisions, AtClosingTimeOnlyAMerchantWhoIsNotTradingFallsAsleep) {
  world_time = 2 * 60;
  for (bool busy : {true, false}) {
    SCOPED_TRACE(busy ? "trading" : "idle");
    Monster* merchant = monster(WATCH, 30, 30);
    merchant->typ = MON_MERCHANT;
    merchant->busy = busy;
    merchant->immobile = true;
    merchant->action = MA_NOTHING;
    const int result = monster_do_action(merchant);
    EXPECT_EQ(!busy, merchant->merch_sleeping);
    EXPECT_EQ(busy ? merchant->id : -1, map_->get_sent_id_at(30, 30));
    EXPECT_EQ(busy ? 0 : 3, result);
    monsters.remove(merchant->id);
  }
}

TEST_F(MonsterDecisions, StepsTowardsASquareAcrossAContinentsSeam) {
  map_->type = CONTINENT;
  Monster* rat = monster(RAT, 1, 20);
  EXPECT_EQ(0, move_monster_towards(rat, 38, 20, false, LEVEL));
  EXPECT_EQ(0, rat->x);
  EXPECT_EQ(DIR_WEST, rat->direction);
  EXPECT_EQ(0, move_monster_towards(rat, 38, 20, false, LEVEL));
  EXPECT_EQ(39, rat->x);
  EXPECT_EQ(1, move_monster_towards(rat, 39, 20, false, LEVEL)) << "already there";
  EXPECT_EQ(1, move_monster_towards(nullptr, 3, 3, false, LEVEL));
}

TEST(Facing, TowardsTheOther) {
  const struct {
    int ox, oy, dir;
  } cases[] = {
      {5, 9, DIR_SOUTH}, {5, 1, DIR_NORTH}, {5, 5, DIR_NORTH}, {9, 5, DIR_EAST},     {1, 5, DIR_WEST},
      {9, 9, DIR_SOUTHEAST}, {9, 1, DIR_NORTHEAST}, {1, 9, DIR_SOUTHWEST}, {1, 1, DIR_NORTHWEST},
  };
  for (const auto& c : cases) {
    Sentient a, b;
    a.mov_to(5, 5);
    b.mov_to(c.ox, c.oy);
    set_facing(&a, &b);
    EXPECT_EQ(c.dir, a.direction) << c.ox << "," << c.oy;
  }
  Sentient a;
  a.direction = DIR_EAST;
  set_facing(&a, nullptr);
  EXPECT_EQ(DIR_EAST, a.direction);
}

}  // namespace
}  // namespace monstertest
