// The spells that do not attack: how much the heals mend and whom they hurt, the full
// heal's cool-down, armour, unlocking chests and doors, blinks over walls, marks and
// recalls, pulling a creature close (but nobody held in jail or in the stocks), setting a
// status and raising the dead.
#include <gtest/gtest.h>

#include <string>

#include "common/items/item_queries.h"
#include "rules/support_spells.h"
#include "services/server_flags.h"
#include "tests/rules/spell_fixture.h"
#include "world/levels/map_feature.h"

namespace combattest {
namespace {

class SupportSpells : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    ann_ = &caster(0, "Ann", 10, 10, CLASS_MAGE, HARM);
    with_hundred_hp(*ann_);
    lines(0);
  }
  // A maximum of exactly 100 hit points, so that the percentages read plainly.
  static Player& with_hundred_hp(Player& p) {
    p.permanent_hp_bonus += 100 - p.get_hp_max();
    return p;
  }
  // The player leaves his square for (x, y) of the level.
  void place_at(Player& p, int x, int y) {
    map_->remove_sent_data(&p);
    p.mov_to(x, y);
    map_->set_sent_data(x, y, p.id, 0, &p);
  }
  Player* ann_ = nullptr;
};

// The minor heal: a weak roll of a player is raised to 15..23 per cent of the target's
// maximum; a bleeding target is not mended but the spell is paid; a vampiric one is hurt by
// the roll.
TEST_F(SupportSpells, MinorHeal) {
  Player& bea = with_hundred_hp(player(1, "Bea", 11, 10));
  for (int seed = 1; seed <= 12; ++seed) {
    platform::seed_random(static_cast<unsigned>(seed));
    bea.hp = 10;
    ASSERT_EQ(100, bea.get_hp_max());
    EXPECT_FALSE(spell_minor_heal("harm", ann_, &bea, false, 11, 10, "3d1"));
    EXPECT_GE(bea.hp, 10 + 15);
    EXPECT_LE(bea.hp, 10 + 23);
  }
  bea.hp = 10;
  EXPECT_FALSE(spell_minor_heal("harm", ann_, &bea, false, 11, 10, "40d1")) << "a strong roll heals as rolled";
  EXPECT_EQ(50, bea.hp);
  bea.hp = 95;
  EXPECT_FALSE(spell_minor_heal("harm", ann_, &bea, false, 11, 10, "40d1"));
  EXPECT_EQ(100, bea.hp) << "capped at the maximum";

  bea.hp = 10;
  bea.set_health(HN_WOUNDED, 3);
  lines(0);
  EXPECT_FALSE(spell_minor_heal("harm", ann_, &bea, false, 11, 10, "40d1")) << "took place: paid";
  EXPECT_EQ(10, bea.hp);
  EXPECT_NE(nullptr, line_starting(lines(0), "E 0 11 10 "));

  Monster* vampire = monster(RAT, 12, 12, 500);
  vampire->vampyric = true;
  EXPECT_FALSE(spell_minor_heal("harm", ann_, vampire, false, 12, 12, "40d1"));
  EXPECT_LT(vampire->hp, 500);

  bea.hp = 0;
  lines(0);
  EXPECT_TRUE(spell_minor_heal("harm", ann_, &bea, false, 11, 10, "40d1")) << "the dead are not healed";
  EXPECT_TRUE(has_line(lines(0), "M No effect!"));
}

// "Vas Mani" on oneself cools down (7 with no class cap) and the second cast is refused for
// free; on another player it never cools down.
TEST_F(SupportSpells, FullHealCoolsDownOnlyOnOneself) {
  server_config.set("class_cap", 0);
  ann_->hp = 10;
  EXPECT_FALSE(spell_full_heal("harm", ann_, ann_, false, 10, 10, ""));
  EXPECT_EQ(100, ann_->hp);
  EXPECT_EQ(7, ann_->my_buffs[2]);
  ann_->hp = 10;
  lines(0);
  EXPECT_TRUE(spell_full_heal("harm", ann_, ann_, false, 10, 10, ""));
  EXPECT_EQ(10, ann_->hp);
  EXPECT_TRUE(has_line(lines(0), "M Your Vas Mani spell is still cooling down!"));

  Player& bea = with_hundred_hp(player(1, "Bea", 11, 10));
  for (int i = 0; i < 2; ++i) {
    bea.hp = 1;
    EXPECT_FALSE(spell_full_heal("harm", ann_, &bea, false, 11, 10, ""));
    EXPECT_EQ(100, bea.hp);
  }
  EXPECT_FALSE(bea.has_buff(2));
}

// The names a spell's row gives its function, for the routines that look alike: each name
// reaches its own routine, so a minor heal never mends in full nor a cure lifts the other ill.
TEST_F(SupportSpells, LookAlikeFunctionNamesReachTheirOwnRoutines) {
  enum Mends { NOT, PART, FULL };
  const struct {
    const char* function;
    Mends mends;
    int poisoned_after, diseased_after;
  } cases[] = {
      {"heal", PART, 5, 5},
      {"fheal", FULL, 5, 5},
      {"curep", NOT, 0, 5},
      {"cured", NOT, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    const SpellRoutine routine = get_spell_routine(c.function);
    ASSERT_NE(nullptr, routine);
    Player& bea = with_hundred_hp(player(1, "Bea", 11, 10));  // afresh: a cure leaves a cool-off
    bea.set_health(HN_POISONED, 5);
    bea.set_health(HN_DISEASED, 5);
    bea.hp = 10;
    const int most = bea.get_hp_max();  // the disease lowers it
    ASSERT_GT(most, 40);
    EXPECT_FALSE(routine("harm", ann_, &bea, false, 11, 10, "3d1"));
    EXPECT_EQ(c.mends == PART, bea.hp > 10 && bea.hp < most) << bea.hp;
    EXPECT_EQ(c.mends == FULL, bea.hp == most) << bea.hp;
    EXPECT_EQ(c.poisoned_after, bea.get_health(HN_POISONED));
    EXPECT_EQ(c.diseased_after, bea.get_health(HN_DISEASED));
  }
}

// The chest's lock difficulty 15 reads as 100 per cent: skill 100 opens it, 99 does not. A
// lock nobody can pick opens by magic only for the account named on it.
TEST_F(SupportSpells, Unlock) {
  const Item locked = make_code(I_CHEST, 0, 15, 2);
  for (const float skill : {100.0f, 99.0f}) {
    SCOPED_TRACE(skill);
    map_->add_item(11, 11, 1, locked, true, 0, "");
    ann_->set_skill(SK_NECROMANCY, skill);
    lines(0);
    const bool opens = skill == 100.0f;
    EXPECT_EQ(!opens, spell_unlock("harm", ann_, nullptr, false, 11, 11, ""));
    EXPECT_TRUE(has_line(lines(0), opens ? "M Unlocked!" : "M Unlock failed - too difficult!"));
    EXPECT_EQ(opens ? 0 : 2, get_modifier(map_->get_item_code(11, 11)));
    map_->destroy_pile(11, 11);
  }
  ann_->account_name = "annacc";
  ASSERT_EQ(0, map_->add_feat(12, 10, TRIG_LOCK_NOPICK, 1, 0, 0, Item(), "annacc"));
  EXPECT_FALSE(spell_unlock("harm", ann_, nullptr, false, 12, 10, ""));
  EXPECT_EQ(0, map_->get_feat_val(12, 10));
  EXPECT_TRUE(has_line(lines(0), "M Unlocked!"));
  EXPECT_FALSE(spell_unlock("harm", ann_, nullptr, false, 12, 10, ""));
  EXPECT_TRUE(has_line(lines(0), "M Locked!"));
  map_->set_feat_text(12, 10, "someone");
  EXPECT_TRUE(spell_unlock("harm", ann_, nullptr, false, 12, 10, ""));
  EXPECT_TRUE(has_line(lines(0), "M This lock cannot be unlocked, even by magic!"));
  EXPECT_TRUE(spell_unlock("harm", ann_, nullptr, false, 9, 9, ""));
  EXPECT_TRUE(has_line(lines(0), "M There's no lock here."));
}

// A blink passes over a wall three squares thick to the floor behind it; a no-blink level,
// a hamstrung caster or no direction make it fail for free.
TEST_F(SupportSpells, BlinkOverAThickWall) {
  for (int x = 11; x <= 13; ++x)
    for (int y = 5; y <= 15; ++y) map_->set_tile(x, y, T_WALL);
  EXPECT_FALSE(spell_blink("harm", ann_, nullptr, false, 20, 10, ""));
  EXPECT_EQ(16, ann_->x) << "six squares east: the farthest landing square";
  EXPECT_EQ(10, ann_->y);

  const struct {
    const char* name;
    int aim_x;
    bool no_blink, hamstrung;
  } refused[] = {{"no direction", 16, false, false}, {"no-blink level", 0, true, false}, {"hamstrung", 0, false, true}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    map_->no_blink = c.no_blink;
    ann_->set_health(HN_HAMSTRUNG, c.hamstrung ? 3 : 0);
    lines(0);
    EXPECT_TRUE(spell_blink("harm", ann_, nullptr, false, c.aim_x, 10, ""));
    EXPECT_EQ(16, ann_->x);
    EXPECT_TRUE(has_line(lines(0), "M Blink failed!"));
  }
  map_->no_blink = false;
  ann_->set_health(HN_HAMSTRUNG, 0);
  ann_->set_health(HN_CONFUSED, 5);
  EXPECT_FALSE(spell_blink("harm", ann_, nullptr, false, 0, 10, "")) << "a confused blink goes anywhere near";
  EXPECT_LE(chebyshev_distance(ann_->x, ann_->y, 16, 10), 3);
}

// Marks: refused on stairs (unless a dungeon master), on a generated level, and with a
// number outside the nine marks; recall refuses an unset or impossible mark.
TEST_F(SupportSpells, MarkAndRecallRefusals) {
  map_->type = CONTINENT;
  ASSERT_EQ(0, map_->add_feat(10, 10, LV_CHANGE, 1, 0, 0, Item(), ""));
  EXPECT_TRUE(spell_mark("harm", ann_, nullptr, false, 10, 10, "1"));
  EXPECT_TRUE(has_line(lines(0), "M You can't mark here."));
  ann_->dm = true;
  EXPECT_FALSE(spell_mark("harm", ann_, nullptr, false, 10, 10, "1"));
  map_->is_random = true;
  EXPECT_TRUE(spell_mark("harm", ann_, nullptr, false, 10, 10, "2")) << "not even a dungeon master";
  map_->is_random = false;
  ann_->dm = false;
  map_->del_feat(10, 10);
  for (const char* bad : {"9", "-1"}) {
    EXPECT_TRUE(spell_mark("harm", ann_, nullptr, false, 10, 10, bad)) << bad;
    EXPECT_TRUE(has_line(lines(0), "M You can't mark here."));
    EXPECT_TRUE(spell_recall("harm", ann_, nullptr, false, 10, 10, bad)) << bad;
    EXPECT_TRUE(has_line(lines(0), "M You need to cast a mark spell before you can recall."));
  }
  EXPECT_TRUE(spell_recall("harm", ann_, nullptr, false, 10, 10, "3"));
  EXPECT_TRUE(has_line(lines(0), "M You need to cast a mark spell before you can recall."));
  EXPECT_FALSE(spell_mark("harm", ann_, nullptr, false, 10, 10, "3"));
  ann_->set_health(HN_JAILED, 5);
  EXPECT_TRUE(spell_recall("harm", ann_, nullptr, false, 10, 10, "3"));
  EXPECT_TRUE(has_line(lines(0), "M Recall failed!"));
  ann_->set_health(HN_JAILED, 0);
  map_->type = DUNGEON;
  EXPECT_TRUE(spell_recall("harm", ann_, nullptr, false, 10, 10, "3"));
  EXPECT_TRUE(has_line(lines(0), "M Recall failed (try re-marking)!"));
}

// Recall onto a living player: one draw in ten telefrags him; otherwise, and always under
// permanent death, the caster arrives beside him.
TEST_F(SupportSpells, RecallOntoAPlayer) {
  map_->type = CONTINENT;
  ASSERT_FALSE(spell_mark("harm", ann_, nullptr, false, 10, 10, "0"));
  place_at(*ann_, 20, 20);
  Player& bea = player(1, "Bea", 10, 10);
  int telefrags = 0, beside = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    platform::seed_random(static_cast<unsigned>(seed));
    bea.hp = 100;
    lines(0);
    EXPECT_FALSE(spell_recall("harm", ann_, nullptr, false, 0, 0, ""));
    const Lines got = lines(0);
    const std::string* l = line_starting(got, "L ");
    ASSERT_NE(nullptr, l);
    if (*l == "L 7 10 10") {
      ++telefrags;
      EXPECT_LE(bea.hp, 0);
      bea.hp = 100;
      bea.reset_health();
    } else {
      ++beside;
      EXPECT_EQ(100, bea.hp);
    }
  }
  EXPECT_GT(telefrags, 0);
  EXPECT_GT(beside, telefrags);
  PERMADEATH = true;
  for (int seed = 1; seed <= 20; ++seed) {
    platform::seed_random(static_cast<unsigned>(seed));
    EXPECT_FALSE(spell_recall("harm", ann_, nullptr, false, 0, 0, ""));
    EXPECT_EQ(100, bea.hp);
  }
}

// Seize without parameters puts a monster three squares east on the square just east of
// the caster, hamstrung for 5; a good monster cannot be seized.
TEST_F(SupportSpells, Seize) {
  Monster* rat = monster(RAT, 13, 10, 50);
  EXPECT_FALSE(spell_seize("harm", ann_, rat, false, 13, 10, ""));
  EXPECT_EQ(11, rat->x);
  EXPECT_EQ(10, rat->y);
  EXPECT_EQ(rat, map_->get_sent_at(11, 10));
  EXPECT_EQ(nullptr, map_->get_sent_at(13, 10));
  EXPECT_EQ(5, rat->get_health(HN_HAMSTRUNG));
  Monster* watch = monster(WATCH, 14, 14, 50);
  EXPECT_TRUE(spell_seize("harm", ann_, watch, false, 14, 14, ""));
  EXPECT_TRUE(has_line(lines(0), "M Harm failed!"));
  EXPECT_EQ(14, watch->x);
}

// Seize is refused at a player in jail or in the stocks, who stays on his square; out of
// both, the same player is pulled beside the caster.
TEST_F(SupportSpells, SeizeLeavesAPlayerHeldInPlace) {
  Player& bea = player(1, "Bea", 13, 10);
  ann_->pvp = bea.pvp = true;
  for (const int hold : {HN_JAILED, HN_IN_STOCKS}) {
    bea.set_health(hold, 100);
    lines(0);
    EXPECT_TRUE(spell_seize("harm", ann_, &bea, false, 13, 10, "")) << "held by status " << hold;
    EXPECT_TRUE(has_line(lines(0), "M Harm failed!")) << hold;
    EXPECT_EQ(13, bea.x) << hold;
    bea.set_health(hold, 0);
  }
  EXPECT_FALSE(spell_seize("harm", ann_, &bea, false, 13, 10, ""));
  EXPECT_EQ(11, bea.x);
}

// seth: "number@value"; a number outside the statuses is refused for free.
TEST_F(SupportSpells, SetHealth) {
  Monster* rat = monster(RAT, 11, 11, 50);
  EXPECT_FALSE(spell_set_health("harm", ann_, rat, false, 11, 11, "53@7"));
  EXPECT_EQ(7, rat->get_health(HN_HAMSTRUNG));
  EXPECT_TRUE(spell_set_health("harm", ann_, rat, false, 11, 11, "63@7"));
  EXPECT_TRUE(spell_set_health("harm", ann_, rat, false, 11, 11, "-1@7"));
}

// Armour raises the bonus only; the spell takes place either way.
TEST_F(SupportSpells, ArmourNeverLowers) {
  ann_->ac_bonus = 5;
  EXPECT_FALSE(spell_armour("harm", ann_, ann_, false, 10, 10, "3"));
  EXPECT_EQ(5, ann_->ac_bonus);
  EXPECT_FALSE(spell_armour("harm", ann_, ann_, false, 10, 10, ""));
  EXPECT_EQ(5, ann_->ac_bonus);
  EXPECT_FALSE(spell_armour("harm", ann_, ann_, false, 10, 10, "8"));
  EXPECT_EQ(8, ann_->ac_bonus);
  Monster* rat = monster(RAT, 11, 11, 50);
  EXPECT_TRUE(spell_armour("harm", ann_, rat, false, 11, 11, "8"));
}

// Resurrecting: oneself, nobody, the living, and a dead player of another party, who comes
// back with resurrection sickness.
TEST_F(SupportSpells, ResurrectAPlayer) {
  Player& bea = with_hundred_hp(player(1, "Bea", 11, 10));
  const struct {
    const char* name;
    int x, y;
    const char* said;
  } refused[] = {{"oneself", 10, 10, "M You cannot resurrect yourself!"},
                 {"nobody", 12, 12, "M There is no one there to resurrect."},
                 {"the living", 11, 10, "M That player isn't dead."}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(spell_resurrect("harm", ann_, &bea, false, c.x, c.y, ""));
    EXPECT_TRUE(has_line(lines(0), c.said));
  }
  server_config.set("resurrection_sickness", 1);
  bea.hp = 0;
  EXPECT_FALSE(spell_resurrect("harm", ann_, &bea, false, 11, 10, ""));
  EXPECT_GT(bea.hp, 0);
  EXPECT_NE(0, bea.get_health(HN_RES_SICKNESS));
}

}  // namespace
}  // namespace combattest
