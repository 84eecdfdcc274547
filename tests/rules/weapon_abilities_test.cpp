// The weapon abilities: what each checks of the weapon, how hard its blows strike, what a
// landed blow adds, what rage it spends, and how it answers a blow the rules refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/items/item_queries.h"
#include "rules/weapon_abilities.h"
#include "tests/rules/spell_fixture.h"

namespace combattest {
namespace {

class Abilities : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    ann_ = &caster(0, "Ann", 10, 10, CLASS_WARRIOR, CLEAVE);
    ann_->rage = 0;
    wield(I_AXE);
    // Heavy blows, so that a multiplier shows in the damage.
    wl.defs[I_AXE]->no_dice = 30;
    lines(0);
  }
  void wield(int base) {
    ann_->weapon = Item(base);
    if (base) player_inventories[0].add(ann_->weapon, 1);
  }
  // What one blow of the multiplier does to the creature, as the combat rules decide it.
  int blow_damage(Sentient* target, float multiplier) { return fight(ann_, target, ATT_NORMAL, 0, multiplier).damage; }
  static int count_lines(const Lines& lines, const std::string& head) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(head, 0) == 0 ? 1 : 0;
    return n;
  }

  Player* ann_ = nullptr;
};

// Every ability, with the weapon it needs or not: whether it took place and what the caster
// was told first.
TEST_F(Abilities, WeaponChecksAndAnnouncements) {
  const struct {
    const char* name;
    SpellRoutine routine;
    const char* spell;
    int weapon;
    std::function<void(Player&)> setup;
    bool took_place;
    const char* first_line;
  } cases[] = {
      {"slice with an axe", ability_sliceNdice, "snd", I_AXE, [](Player&) {}, false, "M Incorrect weapon type!"},
      {"slice with a sword", ability_sliceNdice, "snd", I_SWORD, [](Player&) {}, true, "O Attack with Slice'N'Dice!"},
      {"cleave with a sword", ability_cleave, "cleave", I_SWORD, [](Player&) {}, false, "M Incorrect weapon type!"},
      {"cleave with an axe", ability_cleave, "cleave", I_AXE, [](Player&) {}, true, "O Attack with Cleave!"},
      {"backstab unhidden", ability_backstab, "backstab", I_DAGGER, [](Player&) {}, false,
       "M Must be hidden to backstab!"},
      {"flurry with an axe", ability_flurry, "flu", I_AXE, [](Player&) {}, true, "O Attack with Flurry!"},
      {"flurry with a dagger", ability_flurry, "flu", I_DAGGER, [](Player&) {}, false, "M Incorrect weapon type!"},
      {"another flurry", ability_flurry, "sweep", I_DAGGER, [](Player&) {}, true, "O Attack with Whirlwind!"},
      {"quivering palm bare-handed", ability_qp, "qp", 0, [](Player&) {}, true, "O Attack with Quivering Palm!"},
      {"thunderclap with a dagger", ability_thunderclap, "clap", I_DAGGER, [](Player&) {}, false,
       "M Incorrect weapon type!"},
      {"sweep unskilled", ability_melee_aoe, "sweep", I_AXE, [](Player&) {}, false,
       "M Insufficient skill - requires 60% in your equipped weapon skill!"},
      {"sweep unskilled while polymorphed", ability_melee_aoe, "sweep", I_DAGGER,
       [](Player& p) { p.set_health(HN_POLYMORPHED, 10); }, true, "O Attack with Whirlwind!"},
      {"headshot without arrows", ability_headshot, "headshot", I_BOW, [](Player&) {}, false, "M Out of ammo (arrow)!"},
      {"taunt", ability_taunt, "taunt", I_AXE, [](Player&) {}, true, "O Attack with Taunt!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Monster* rat = monster(RAT, 11, 10, 5000);
    ann_->reset_health();
    player_inventories[0].clear();
    wield(c.weapon);
    c.setup(*ann_);
    EXPECT_EQ(!c.took_place, c.routine(c.spell, ann_, rat, false, 11, 10, ""));
    const Lines got = lines(0);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(c.first_line, got.front());
    EXPECT_EQ(c.took_place, rat->hp < 5000);
    monsters.remove(rat->id);
  }
  Monster* rat = monster(RAT, 11, 10, 50);
  EXPECT_TRUE(ability_taunt("taunt", rat, ann_, false, 10, 10, "")) << "monsters do not taunt";
}

// Slice'N'Dice strikes again only after a hit: a kill ends it.
TEST_F(Abilities, SliceNDiceStopsAfterAKill) {
  wield(I_SWORD);
  Monster* rat = monster(RAT, 11, 10, 1);
  EXPECT_FALSE(ability_sliceNdice("snd", ann_, rat, false, 11, 10, ""));
  EXPECT_EQ(1, count_lines(lines(0), "A ")) << "one blow";
  Monster* tough = monster(RAT, 11, 11, 5000);
  EXPECT_FALSE(ability_sliceNdice("snd", ann_, tough, false, 11, 11, ""));
  EXPECT_EQ(3, count_lines(lines(0), "A ")) << "three hits";
}

// Cleave at 80 rage: the middle tier, 1.5 times the blow, cleaved 3 and bleeding 2; then no
// rage is left, and the cast's own charge leaves none either.
TEST_F(Abilities, CleaveAtEightyRage) {
  Monster* rat = monster(RAT, 11, 10, 5000);
  const int expected = blow_damage(rat, 1.5f);
  ASSERT_GT(expected, blow_damage(rat, 1.2f));
  ann_->rage = 80;
  EXPECT_EQ(1, plyr_cast_spell(0, cast_line(CLEAVE, 1, 11, 10, rat->id), false, Item()));
  EXPECT_EQ(5000 - expected, rat->hp);
  EXPECT_EQ(3, rat->get_health(HN_CLEAVED));
  EXPECT_EQ(2, rat->get_health(HN_WOUNDED));
  EXPECT_EQ(0, ann_->rage);
  EXPECT_TRUE(has_line(lines(0), "O The target has been severly wounded!"));
}

// Disarm empties the first uncursed of weapon and shield: a cursed weapon and no shield
// leave it without effect; a cursed weapon and a shield lose the shield.
TEST_F(Abilities, DisarmAgainstACursedWeapon) {
  wield(I_DAGGER);
  Player& bea = player(1, "Bea", 11, 10);
  ann_->pvp = bea.pvp = true;
  const Item cursed(static_cast<int32_t>(I_SWORD | ITEM_BIT_CURSED));
  for (const bool shield : {false, true}) {
    SCOPED_TRACE(shield ? "with a shield" : "without a shield");
    bea.weapon = cursed;
    bea.shield = shield ? Item(I_SHIELD) : Item();
    bea.reset_health();
    bea.hp = 100;
    lines(1);
    // Blows between players may be blocked or dodged: the disarm needs a hit.
    int tries = 0;
    for (; tries < 50; ++tries) {
      ann_->rage = 100;
      ability_disarm("disarm", ann_, &bea, false, 11, 10, "");
      if (has_line(lines(0), "O Attack with Disarm!") && bea.hp < 100) break;
    }
    ASSERT_LT(tries, 50) << "no blow landed";
    EXPECT_EQ(cursed, bea.weapon) << "a cursed weapon stays";
    if (shield) {
      EXPECT_EQ(Item(), bea.shield);
      EXPECT_EQ(5, bea.get_health(HN_DISARMED));
      EXPECT_TRUE(has_line(lines(1), "M You have been disarmed!"));
    } else {
      EXPECT_EQ(0, bea.get_health(HN_DISARMED));
      EXPECT_FALSE(has_line(lines(1), "M You have been disarmed!"));
    }
  }
  ann_->rage = 99;
  EXPECT_TRUE(ability_disarm("disarm", ann_, &bea, false, 11, 10, ""));
  EXPECT_TRUE(has_line(lines(0), "M Requires 100 rage in PvP!"));
}

// The sweep strikes each of the hostile creatures around its target with a third of a blow
// when there are three, and gives 8 rage a blow.
TEST_F(Abilities, TheSweepSharesItsBlow) {
  ann_->set_skill(SK_AXES, 60);
  Monster* centre = monster(RAT, 12, 10, 5000);
  Monster* north = monster(RAT, 12, 9, 5000);
  Monster* east = monster(RAT, 13, 10, 5000);
  monster(WATCH, 13, 11, 5000);  // good: not a foe
  const int third = blow_damage(centre, 1.0f / 3);
  ASSERT_LT(third, blow_damage(centre, 1.0f) / 2);
  EXPECT_FALSE(ability_melee_aoe("sweep", ann_, centre, false, 12, 10, ""));
  for (Monster* m : {centre, north, east}) EXPECT_EQ(5000 - third, m->hp);
  EXPECT_EQ(24, ann_->rage);
  EXPECT_EQ(15, ann_->cooloffs[CO_RAGE]);
}

// A point blank headshot the rules refuse still spends its arrow, and says it was aborted.
TEST_F(Abilities, ARefusedHeadshotStillUsesAnArrow) {
  wield(I_BOW);
  player_inventories[0].add(Item(I_ARROW), 5);
  ann_->ammo = Item(I_ARROW);
  Player& bea = player(1, "Bea", 11, 10);
  map_->no_pvp = true;
  EXPECT_TRUE(ability_headshot("headshot", ann_, &bea, false, 11, 10, ""));
  EXPECT_EQ(4, player_inventories[0].get_qty(Item(I_ARROW)));
  EXPECT_TRUE(has_line(lines(0), "O Aborted!"));
  EXPECT_EQ(100, bea.hp);
  EXPECT_EQ(Item(), ann_->active_shot);
}

// A headshot throws a monster back a square, when that square is free.
TEST_F(Abilities, AHeadshotThrowsBack) {
  wield(I_BOW);
  player_inventories[0].add(Item(I_ARROW), 5);
  map_->set_tile(13, 11, T_WALL);
  for (const bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "a wall behind" : "room behind");
    const int y = wall ? 11 : 10;
    Monster* rat = monster(RAT, 12, y, 5000);
    ann_->mov_to(11, y);
    map_->set_sent_data(11, y, 0, 0, ann_);
    EXPECT_FALSE(ability_headshot("headshot", ann_, rat, false, 12, y, ""));
    EXPECT_EQ(7, rat->get_health(HN_WOUNDED));
    EXPECT_EQ(wall ? 12 : 13, rat->x);
    EXPECT_EQ(wall ? 0 : 4, rat->get_health(HN_HAMSTRUNG));
    map_->remove_sent_data(ann_);
  }
}

// A flurry whose first blow kills goes on at the square the victim stood on and around
// the caster; here a second rat beside him takes the further blows.
TEST_F(Abilities, AFlurryAfterAKill) {
  Monster* first = monster(RAT, 11, 10, 1);
  Monster* second = monster(RAT, 10, 11, 5000);
  ann_->rage = 60;
  ann_->learn_spell(FLURRY);
  const int id = first->id;
  EXPECT_FALSE(ability_flurry("flu", ann_, first, false, 11, 10, "3"));
  EXPECT_EQ(nullptr, get_monster_ptr(id));
  EXPECT_LT(second->hp, 5000) << "at 60 rage 3 - 2 blows remain, and there are 30 tries to land one";
  EXPECT_EQ(0, ann_->rage);
}

// Thunderclap: the blow that kills still shakes the squares around its target.
TEST_F(Abilities, AThunderclapThatKills) {
  ann_->rage = 100;
  Monster* target = monster(RAT, 12, 10, 1);
  Monster* beside = monster(RAT, 13, 10, 5000);
  EXPECT_FALSE(ability_thunderclap("clap", ann_, target, false, 12, 10, ""));
  EXPECT_LT(beside->hp, 5000);
  EXPECT_EQ(4, beside->get_health(HN_HELD));
  EXPECT_EQ(0, ann_->rage);
  EXPECT_TRUE(has_line(lines(0), "E 0 10 10 24 0 -1 -1 7"));
}

// The quivering palm stuns for 5 and ends the target's run of critical hits.
TEST_F(Abilities, TheQuiveringPalm) {
  wield(0);
  Monster* rat = monster(RAT, 11, 10, 5000);
  rat->qp_count = 3;
  EXPECT_FALSE(ability_qp("qp", ann_, rat, false, 11, 10, ""));
  EXPECT_EQ(5, rat->get_health(HN_QP));
  EXPECT_EQ(0, rat->qp_count);
  EXPECT_TRUE(has_line(lines(0), "O The target is in complete shock!"));
}

// A hidden player's backstab never misses its mark with the to-hit bonus it lends, and
// leaves his to-hit as it was.
TEST_F(Abilities, BackstabLeavesTheToHitAsItWas) {
  wield(I_DAGGER);
  ann_->set_health(HN_HIDING, 5);
  const int to_hit = ann_->thaco_bonus;
  Monster* rat = monster(RAT, 11, 10, 5000);
  EXPECT_FALSE(ability_backstab("backstab", ann_, rat, false, 11, 10, ""));
  EXPECT_EQ(to_hit, ann_->thaco_bonus);
  EXPECT_LT(rat->hp, 5000);
  Monster* stabber = monster(RAT, 9, 10, 50);
  const int monster_to_hit = stabber->thaco;
  EXPECT_FALSE(ability_backstab("backstab", stabber, ann_, false, 10, 10, ""));
  EXPECT_EQ(monster_to_hit, stabber->thaco);
}

}  // namespace
}  // namespace combattest
