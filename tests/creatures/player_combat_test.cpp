// A player's combat values: a table of armour class, to-hit, damage and stat cases worked
// out by hand, then the rolls (critical hits, blocking, dodging, rage) over many draws of
// the seeded generator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/creatures/creature_fixture.h"

namespace {

using PlayerCombat = CreatureWorld;

// One row of a table: what to change on a fresh player and the value that must come out. The
// expected value is a double so that whole and fractional results can share one runner, which
// allows a difference of 1e-4.
struct CombatCase {
  const char* what;
  std::function<void(Player&)> setup;
  double expected;
};

// Each case is a fresh human warrior, stats 25, armour class 10, level 1.
void run_cases(const std::vector<CombatCase>& cases, const std::function<double(Player&)>& value) {
  for (const CombatCase& c : cases)
    CreatureWorld::on_fresh_player(c.setup, [&](Player& p) { EXPECT_NEAR(c.expected, value(p), 1e-4) << c.what; });
}

// Most bonuses add to the base of 10: plate and cap give 10 + 8 + 1 = 19. Being cleaved halves the
// sum, (10 + 4) / 2 = 7. A polymorph form counts only when it is better, so 30 replaces 10 but 5
// does not. Hexed gives 12 even in plate.
TEST_F(PlayerCombat, ArmourClass) {
  run_cases(
      {
          {"bare", [](Player&) {}, 10},
          {"plate and cap", [](Player& p) { p.armour = item(PLATE_MAIL), p.hat = item(LEATHER_CAP); }, 19},
          {"old-style classes: armour by class skill",
           [](Player& p) {
             // With this setting worn armour counts only in proportion to the class skill, which
             // is swords for a warrior: 10 + 4 + 0.5 = 14.5. The base of 10 is not scaled.
             common_config.set("old_style_classes", "1");
             p.armour = item(PLATE_MAIL);  // 8 x 50 %
             p.hat = item(LEATHER_CAP);    // 1 x 50 %
             p.set_skill(SK_SWORDS, 50);
           },
           14.5},
          {"unarmoured and bare-handed: unarmed skill",
           [](Player& p) { p.armour = item(ROBE), p.set_skill(SK_UNARMED, 50); }, 16},  // 10 + 5 + 1
          {"a shield whose base has no armour class adds its own",
           [](Player& p) { p.shield = make_code(BUCKLER, 0, MP_ARMOUR_BONUS, 2); }, 12},
          {"a shield with base armour class blocks instead", [](Player& p) { p.shield = item(ROUND_SHIELD); }, 10},
          {"jewellery", [](Player& p) { p.ring1 = make_code(GOLD_RING, 0, MP_ARMOUR_BONUS, 1); }, 11},
          {"buff and tactics", [](Player& p) { p.set_buff(B_SHIELDING, 5), p.set_skill(SK_TACTICS, 100); }, 16},
          {"orc", [](Player& p) { p.race = RACE_ORC; }, 15},
          {"polymorph form, better", [](Player& p) { p.health[HN_POLYMORPHED] = 1, p.poly_ac = 30; }, 30},
          {"polymorph form, worse", [](Player& p) { p.health[HN_POLYMORPHED] = 1, p.poly_ac = 5; }, 10},
          {"bonus, cleaved", [](Player& p) { p.ac_bonus = 4, p.health[HN_CLEAVED] = 1; }, 7},
          {"hexed, whatever he wears", [](Player& p) { p.armour = item(PLATE_MAIL), p.health[HN_HEXED] = 1; }, 12},
          {"werewolf", [](Player& p) { p.health[HN_WEREWOLF_FORM] = 1; }, 20},
          {"werewolf with levels", [](Player& p) { PLAYER_LEVELS = true, p.lvl = 9, p.health[HN_WEREWOLF_FORM] = 1; },
           18},
      },
      [](Player& p) { return p.get_ac(); });
}

// The result is a whole number, so fractional parts are rounded. Hexed and the two forms replace
// the skills rather than add to them: 90 in swords is worth nothing to a hexed player, who gets 1.
TEST_F(PlayerCombat, ToHit) {
  run_cases(
      {
          {"bare", [](Player&) {}, 0},
          {"sword skill and tactics",
           [](Player& p) { p.weapon = item(LONG_SWORD), p.set_skill(SK_SWORDS, 50), p.set_skill(SK_TACTICS, 100); },
           17},
          {"weapon bonus",
           [](Player& p) {
             // The weapon's bonus is added in full: the case above gives 17 with the same skills,
             // and 3 more makes 20.
             p.weapon = make_code(LONG_SWORD, 0, MP_WEAPON_BONUS, 3);
             p.set_skill(SK_SWORDS, 50);
             p.set_skill(SK_TACTICS, 100);
           },
           20},
          {"gloves' bonus when no weapon", [](Player& p) { p.gloves = make_code(LEATHER_GLOVES, 0, MP_WEAPON_BONUS, 2); },
           2},
          {"a weapon in the shield hand adds no bonus",
           [](Player& p) { p.shield = make_code(SHORT_SWORD, 0, MP_WEAPON_BONUS, 2); }, 0},
          {"levels", [](Player& p) { common_config.set("thaco_increase_per_level", "3"), p.lvl = 7; }, 2},
          {"orc", [](Player& p) { p.weapon = item(LONG_SWORD), p.set_skill(SK_SWORDS, 50), p.race = RACE_ORC; }, 11},
          {"diamond", [](Player& p) { p.weapon = item(LONG_SWORD, MAT_DIAMOND), p.set_skill(SK_SWORDS, 50); }, 12},
          {"strength weapon in balance",
           [](Player& p) {
             // Two parts add up. The 24 in the sum below is 40 - 0.8 x 20, the strength above the
             // weighted minimum, and it shrinks as the real split of strength and dexterity moves
             // away from the weapon's 0.8. Together 4.16 + 4 = 8.16, which is rounded to 8.
             common_config.set("thaco_bonus_str_min_stat", "20");
             common_config.set("thaco_bonus_str_rate", "5");
             common_config.set("si_swords", "0.8");
             p.weapon = item(LONG_SWORD);
             p.str = 40;
             p.dex = 20;
           },
           8},  // 24 x (1 - |40/60 - 0.8|) / 5 = 4.16, and (40 - 20) / 5 = 4
          {"dexterity weapon in balance",
           [](Player& p) {
             // si_bows is the strength share, so dexterity's share is 1 - 0.2 = 0.8. The 44 is 60
             // - 0.8 x 20, and 85 is 60 dexterity plus the 25 strength of a fresh player. The sum
             // 19.96 becomes 20, which cutting off the fraction would not give.
             common_config.set("thaco_bonus_dex_min_stat", "20");
             common_config.set("thaco_bonus_dex_rate", "4");
             common_config.set("si_bows", "0.2");
             p.weapon = item(LONG_BOW);
             p.dex = 60;
           },
           20},  // 44 x (1 - |60/85 - 0.8|) / 4 = 9.96, and (60 - 20) / 4 = 10
          {"no stats at all", [](Player& p) {
             // A minimum below zero lets a stat of 0 still exceed it by 5, so the balance factor
             // is really worked out for a player without stats. The 2.5 is 5 x 0.5.
             common_config.set("thaco_bonus_str_min_stat", "-5");
             common_config.set("thaco_bonus_str_rate", "5");
             common_config.set("si_unarmed", "0.5");
             p.str = p.dex = p.intel = 0;
           },
           1},  // 2.5 x (1 - 0) / 5, rounded: the stats' zero sum is no imbalance, not 0 / 0
          {"buff, bonus, power, cleaved",
           [](Player& p) {
             p.set_buff(B_ACCURACY, 5);
             p.thaco_bonus = 3;
             p.health[HN_POWER] = 1;
             p.health[HN_CLEAVED] = 1;
           },
           4},
          {"hexed", [](Player& p) { p.weapon = item(LONG_SWORD), p.set_skill(SK_SWORDS, 90), p.health[HN_HEXED] = 1; },
           1},
          {"polymorph form", [](Player& p) { p.health[HN_POLYMORPHED] = 1, p.poly_thaco = 14; }, 14},
          {"werewolf", [](Player& p) { p.health[HN_WEREWOLF_FORM] = 1; }, 25},
          {"werewolf with levels", [](Player& p) { PLAYER_LEVELS = true, p.lvl = 9, p.health[HN_WEREWOLF_FORM] = 1; },
           18},
      },
      [](Player& p) { return p.get_thaco(); });
}

// A form or a hex overrides the dice of the weapon: the polymorphed player rolls 3d5 although he
// holds a long sword worth 2d6, and the hexed one 1d2 with a great sword. A werewolf always has
// six dice here, but a weapon in his hand raises the sides from 6 to 8.
TEST_F(PlayerCombat, DamageDice) {
  struct Case {
    const char* what;
    std::function<void(Player&)> setup;
    int dice, sides;
  };
  const Case cases[] = {
      {"long sword", [](Player& p) { p.weapon = item(LONG_SWORD); }, 2, 6},
      {"bare hands, unarmed 50", [](Player& p) { p.set_skill(SK_UNARMED, 50); }, 1, 4},
      {"fist weapon, unarmed 32", [](Player& p) { p.weapon = item(CESTUS), p.set_skill(SK_UNARMED, 32); }, 1, 3},
      {"werewolf with a weapon", [](Player& p) { p.weapon = item(GREAT_SWORD), p.health[HN_WEREWOLF_FORM] = 1; }, 6, 8},
      {"werewolf bare-handed", [](Player& p) { p.health[HN_WEREWOLF_FORM] = 1; }, 6, 6},
      {"polymorph form",
       [](Player& p) { p.health[HN_POLYMORPHED] = 1, p.poly_dice = 3, p.poly_sides = 5, p.weapon = item(LONG_SWORD); },
       3, 5},
      {"hexed", [](Player& p) { p.weapon = item(GREAT_SWORD), p.health[HN_HEXED] = 1; }, 1, 2},
  };
  for (const Case& c : cases) {
    Player p = fresh_player();
    c.setup(p);
    EXPECT_EQ(c.dice, p.get_dmg_dice()) << c.what;
    EXPECT_EQ(c.sides, p.get_dmg_sides()) << c.what;
  }
}

TEST_F(PlayerCombat, BareHands) {
  struct Case {
    int weapon, shield;
    bool fists;
  };
  // The columns are weapon, shield and expected answer, with 0 for an empty hand. A cestus counts
  // as a fist in either hand. A robe in the shield hand does not spoil bare hands, but a buckler
  // does, even though it has no base armour class.
  const Case cases[] = {{0, 0, true},        {CESTUS, 0, true},     {LONG_SWORD, 0, false}, {0, CESTUS, true},
                        {0, ROUND_SHIELD, false}, {0, ROBE, true}, {0, BUCKLER, false}};
  for (const Case& c : cases) {
    Player p = fresh_player();
    p.weapon = c.weapon ? item(c.weapon) : Item();
    p.shield = c.shield ? item(c.shield) : Item();
    EXPECT_EQ(c.fists, p.fists_or_fist_weapons()) << c.weapon << " " << c.shield;
  }
  Player p = fresh_player();
  EXPECT_TRUE(p.is_unarmoured());
  // Clothing without armour keeps the player unarmoured, while a single armoured piece such as the
  // chain boots ends that.
  p.armour = item(ROBE);
  EXPECT_TRUE(p.is_unarmoured());
  p.boots = item(CHAIN_BOOTS);
  EXPECT_FALSE(p.is_unarmoured());
}

TEST_F(PlayerCombat, StatDamageMultiplier) {
  run_cases(
      {
          {"strength weapon", [](Player& p) {
             // The stats add up to 60, and 60 / 5 = 12 is cut by the distance from the weapon's
             // split: 12 x 0.8667 = 10.4, or 0.104 as a multiplier.
             common_config.set("si_swords", "0.8"), p.weapon = item(LONG_SWORD), p.str = 40, p.dex = 20;
           },
           0.104},  // 60 / 5 x (1 - |40/60 - 0.8|) / 100
          {"no weapon at all: half", [](Player& p) { p.weapon = item(GOLD_RING), p.str = 40, p.dex = 20; },
           0.058},  // skill factor 0.7: 12 x (1 - |0.667 - 0.7|) / 2 / 100
          {"polymorph form's split", [](Player& p) {
             // The form multiplies the sum of all three stats, 40 + 20 + 25 = 85, by its own
             // factors: 255 and 85. Their split of 3 to 1 is the one the form wants, so nothing is
             // taken off, whatever si_swords says.
             common_config.set("si_swords", "0.8");
             p.weapon = item(LONG_SWORD);
             p.str = 40;
             p.dex = 20;
             p.health[HN_POLYMORPHED] = 1;
             p.poly_str_factor = 3;
             p.poly_dex_factor = 1;
           },
           0.68},  // the form's stats, 3 x 85 and 85, are in its own split: 340 / 5 / 100
          {"the 75/25 buff", [](Player& p) {
             common_config.set("si_swords", "0.8"), p.weapon = item(LONG_SWORD), p.str = 40, p.dex = 20;
             // The buff sets the wanted split to 0.75 in place of the weapon's 0.8. The real split
             // of 0.667 is closer to that: 12 x (1 - 0.083) = 11, so 0.11 instead of 0.104.
             p.set_buff(B_BALANCE, 5);
           },
           0.11},
          {"no stats", [](Player& p) { p.str = p.dex = p.intel = 0; }, 0},
      },
      [](Player& p) { return p.stat_damage_multiplier(); });
}

TEST_F(PlayerCombat, DamageBonus) {
  Player p = fresh_player();
  p.weapon = make_code(LONG_SWORD, 0, MP_WEAPON_BONUS, 3);
  p.set_skill(SK_SWORDS, 50);
  // Values no calculation here would give, so an output that was not written stands out.
  float bonus = -7, extra = -7;
  ASSERT_EQ(1, p.get_damage_bonus(bonus, extra));
  EXPECT_NEAR(1.8, bonus, 1e-5);            // 3 x (2.0 / 2.5) x (50 / 200 + 0.5)
  EXPECT_NEAR(0.05 * 15.15 * 0.6, extra, 1e-5);  // stats 25 and 25, no split set: 0.05

  p.ring1 = make_code(GOLD_RING, 0, MP_WEAPON_BONUS, 2);
  p.amulet = make_code(AMULET, 0, MP_WEAPON_BONUS, 1);
  // A cursed piece gives nothing. The sum is 3 from the sword, 2 from the ring, 1 from the belt
  // and 2 from the sigil, 8 in all; with the amulet it would be 9.
  set_as_cursed(p.amulet);
  p.belt = make_code(BELT, 0, MP_WEAPON_BONUS, 1);
  p.sigil2 = make_code(SIGIL, 0, MP_WEAPON_BONUS, 2);
  p.get_damage_bonus(bonus, extra);
  EXPECT_NEAR(8 * 0.6, bonus, 1e-5);
  // In the arena 2 of the 8 points no longer count. The speed and skill factors stay the same, 0.8
  // x 0.75 = 0.6.
  p.in_arena = true;
  p.get_damage_bonus(bonus, extra);
  EXPECT_NEAR(6 * 0.6, bonus, 1e-5);

  // The speed factor divides by this average, so 0 has to be caught. The factor 0.8 then drops out
  // and only the skill factor 0.75 remains: 6 x 0.75 = 4.5.
  wl.avg_wep_speed = 0;  // no average known: the speed does not scale
  p.get_damage_bonus(bonus, extra);
  EXPECT_NEAR(6 * 0.75, bonus, 1e-5);
  EXPECT_TRUE(std::isfinite(extra));

  Player bare = fresh_player();
  // Without a weapon the gloves supply the bonus. With no unarmed skill the factor is 0 / 200 +
  // 0.5, so 2 becomes 1.
  bare.gloves = make_code(LEATHER_GLOVES, 0, MP_WEAPON_BONUS, 2);
  bare.get_damage_bonus(bonus, extra);
  EXPECT_NEAR(1.0, bonus, 1e-5);  // not scaled by the speed of bare hands

  Player dm = fresh_player();
  dm.dm = true;
  dm.weapon = item(LONG_SWORD);
  set_as_cursed(dm.weapon);
  // A return of 0 means that neither output was written, so a caller must not use them without
  // checking the result or setting them first.
  bonus = extra = -7;
  EXPECT_EQ(0, dm.get_damage_bonus(bonus, extra));
  EXPECT_EQ(-7, bonus);
  EXPECT_EQ(-7, extra);
}

// How often `roll` comes out true in 3000 tries.
double frequency(const std::function<bool()>& roll) {
  int hits = 0;
  // With 3000 draws an even chance strays by about 0.009 (one standard deviation), so the
  // tolerances of 0.025 to 0.04 used below leave ample room. Results that must be impossible or
  // certain are compared exactly with 0 and 1.
  for (int i = 0; i < 3000; ++i) hits += roll() ? 1 : 0;
  return hits / 3000.0;
}

TEST_F(PlayerCombat, CriticalHits) {
  Player p = fresh_player();
  // The ring fills the weapon hand but has no weapon skill, so there is no critical hit, even with
  // the flag that otherwise grants one half the time.
  p.weapon = item(GOLD_RING);  // no weapon skill
  EXPECT_EQ(0.0, frequency([&] { return p.get_critical_bonus(true) != 0; }));

  p.weapon = Item();
  p.armour = item(PLATE_MAIL);  // bare hands, but armoured
  EXPECT_EQ(0.0, frequency([&] { return p.get_critical_bonus(true) != 0; }));

  p.armour = Item();
  // The armour had to come off first, since bare hands give critical hits only to an unarmoured
  // player.
  p.set_skill(SK_UNARMED, 100);  // 1 in 15
  EXPECT_NEAR(1 / 15.0, frequency([&] {
                int c = p.get_critical_bonus(false);
                // Checked on each draw: 0 means no critical hit, and a bonus is at least 2. The
                // upper end is 60 for bare hands and 40 for the sword below.
                EXPECT_TRUE(c == 0 || (c >= 2 && c <= 60));
                return c != 0;
              }),
              0.025);

  p.weapon = item(LONG_SWORD);
  // With the flag, half of the draws succeed at once and the other half still have their 1 in 15:
  // 0.5 + 0.0333 = 0.533.
  p.set_skill(SK_SWORDS, 100);  // 90 - 90 + 40 - 25: 1 in 15, or half the time with the flag
  EXPECT_NEAR(0.5 + 0.5 / 15, frequency([&] {
                int c = p.get_critical_bonus(true);
                EXPECT_TRUE(c == 0 || (c >= 2 && c <= 40));
                return c != 0;
              }),
              0.04);
}

TEST_F(PlayerCombat, BlockChance) {
  struct Case {
    const char* what;
    std::function<void(Player&)> setup;
    // The square the attack comes from. Facing north at (10, 10), the player has (10, 9) in front,
    // where the full chance applies, (11, 10) at his side for half of it, and (10, 11) behind him
    // for none.
    int ax, ay;
    double expected;
  };
  // The player stands at (10, 10) facing north.
  const Case cases[] = {
      {"no perk, no block skill", [](Player& p) { p.perks[PERK_BLOCK] = false; }, 10, 9, 0},
      {"from the front", [](Player&) {}, 10, 9, 3 / 200.0},
      {"from a diagonal side", [](Player&) {}, 11, 10, 1.5 / 200},
      {"from behind", [](Player&) {}, 10, 11, 0},
      {"copper shield", [](Player& p) { p.shield = item(ROUND_SHIELD, MAT_COPPER); }, 10, 9, 9 / 200.0},
      {"armour bonus", [](Player& p) { p.shield = make_code(ROUND_SHIELD, 0, MP_ARMOUR_BONUS, 7); }, 10, 9, 28 / 200.0},
      {"a shield without base armour class", [](Player& p) { p.shield = item(BUCKLER); }, 10, 9, 0},
      {"cursed shield", [](Player& p) { set_as_cursed(p.shield); }, 10, 9, 0},
      {"mage weapon", [](Player& p) { p.weapon = item(STAFF); }, 10, 9, 0},
      {"asleep", [](Player& p) { p.health[HN_ASLEEP] = 1; }, 10, 9, 0},
      {"block skill instead of the perk",
       [](Player& p) {
         // Without the perk a configured skill can take its place and scales the chance: at 50 it
         // is half of the 3 / 200 the perk gives, 0.0075.
         p.perks[PERK_BLOCK] = false;
         common_config.set("block_skill", "swords");
         p.set_skill(SK_SWORDS, 50);
       },
       10, 9, 50 * 3 / 20000.0},
  };
  for (const Case& c : cases) {
    // A case may change the configuration. It is saved and put back around each one, so that
    // block_skill does not reach the next.
    const Config settings = common_config;
    Player p = fresh_player();
    p.x = p.y = 10;
    p.direction = DIR_NORTH;
    // The perk and the shield are given before the case's setup runs, so a case can take either
    // away or replace it.
    p.perks[PERK_BLOCK] = true;
    p.shield = item(ROUND_SHIELD);
    c.setup(p);
    EXPECT_NEAR(c.expected, p.get_block_chance(c.ax, c.ay), 1e-6) << c.what;
    common_config = settings;
  }
}

TEST_F(PlayerCombat, Blocking) {
  Player p = fresh_player();
  p.x = p.y = 10;
  p.direction = DIR_NORTH;
  p.perks[PERK_BLOCK] = true;
  p.shield = make_code(ROUND_SHIELD, 0, MP_ARMOUR_BONUS, 7);  // blocking value 28
  // A flat 1 in 12 comes first, and the remaining 11 in 12 succeed by the blocking value: 0.083 +
  // 0.257 = 0.34. This is not the figure get_block_chance reports for the same shield, 28 / 200 =
  // 0.14, so one cannot be worked out from the other.
  const double front = 1 / 12.0 + 11 / 12.0 * 28 / 100;
  EXPECT_NEAR(front, frequency([&] { return p.can_block(10, 9); }), 0.04);
  // From the side the whole chance is halved, the flat part included: 0.17.
  EXPECT_NEAR(front / 2, frequency([&] { return p.can_block(11, 10); }), 0.04);
  EXPECT_EQ(0.0, frequency([&] { return p.can_block(10, 11); }));
  set_as_cursed(p.shield);
  EXPECT_EQ(0.0, frequency([&] { return p.can_block(10, 9); }));
  p.shield = item(BUCKLER);
  EXPECT_EQ(0.0, frequency([&] { return p.can_block(10, 9); }));
  p.perks[PERK_BLOCK] = false;
  // The shield can block again, so the missing perk is the one thing left to refuse it.
  p.shield = item(ROUND_SHIELD);
  EXPECT_EQ(0.0, frequency([&] { return p.can_block(10, 9); }));
}

TEST_F(PlayerCombat, Dodging) {
  Player p = fresh_player();
  p.dex = 250;  // 10 - 0: a roll below 1000 against 100
  EXPECT_NEAR(0.1, frequency([&] { return p.can_dodge(); }), 0.025);
  // The divisor does not go below 3, so dexterity alone reaches one dodge in three at best. The
  // evasion buff below gets past that limit.
  p.dex = 1000;  // 10 - 10, at least 3
  EXPECT_NEAR(1 / 3.0, frequency([&] { return p.can_dodge(); }), 0.04);
  p.set_buff(B_EVASION, 5);  // 300 - 500: always
  EXPECT_EQ(1.0, frequency([&] { return p.can_dodge(); }));
  p.shield = item(BUCKLER);  // a light shield does not hinder
  EXPECT_EQ(1.0, frequency([&] { return p.can_dodge(); }));
  // A shield with a base armour class rules out dodging altogether, even with the buff that made
  // it certain a moment ago.
  p.shield = item(ROUND_SHIELD);
  EXPECT_EQ(0.0, frequency([&] { return p.can_dodge(); }));
  // Taken off so that being held is the only thing that can stop the dodge in the next check.
  p.shield = Item();
  p.health[HN_HELD] = 1;
  EXPECT_EQ(0.0, frequency([&] { return p.can_dodge(); }));
}

TEST_F(PlayerCombat, Rage) {
  Player p = fresh_player();
  p.weapon = item(LONG_SWORD);
  // Too little skill: the call is refused, and neither the rage nor its cooloff is touched. 50 is
  // enough.
  p.set_skill(SK_SWORDS, 24);
  EXPECT_FALSE(p.bump_rage());
  EXPECT_EQ(0, p.rage);
  EXPECT_EQ(0, p.cooloffs[CO_RAGE]);

  p.set_skill(SK_SWORDS, 50);
  for (int i = 0; i < 200; ++i) {
    // Starting from 0 each time makes p.rage the gain of this one call and keeps it clear of the
    // limit of 100.
    p.rage = 0;
    ASSERT_TRUE(p.bump_rage());
    EXPECT_GE(p.rage, 4);  // 6 x 0.8
    EXPECT_LE(p.rage, 10);  // 13 x 0.8
  }
  EXPECT_EQ(15, p.cooloffs[CO_RAGE]);
  // The doubling comes before the fraction is cut off: 6 x 0.8 x 2 = 9.6 gives 9, where doubling
  // the finished 4 would give 8. At the top, 13 x 0.8 x 2 = 20.8 gives 20.
  p.set_buff(B_FURY, 5);  // twice the gain
  for (int i = 0; i < 200; ++i) {
    p.rage = 0;
    p.bump_rage();
    EXPECT_GE(p.rage, 9);
    EXPECT_LE(p.rage, 20);
  }
  // The buff is still on, so the gain is at least 9 and would pass 100. Rage stops there, and the
  // call still counts as a success because some was gained.
  p.rage = 98;
  EXPECT_TRUE(p.bump_rage());
  EXPECT_EQ(100, p.rage);
  // Cleared to show that a call at full rage, which gains nothing and returns false, still starts
  // the cooloff again at 15.
  p.cooloffs[CO_RAGE] = 0;
  EXPECT_FALSE(p.bump_rage());
  EXPECT_EQ(100, p.rage);
  EXPECT_EQ(15, p.cooloffs[CO_RAGE]);

  Player wolf = fresh_player();
  wolf.weapon = item(LONG_SWORD);
  wolf.health[HN_WEREWOLF_FORM] = 1;  // the skill does not matter in the form
  EXPECT_TRUE(wolf.bump_rage(1.5f));

  // With this setting the class decides, and the werewolf form does not get around it: the same
  // wolf is refused as a mage.
  common_config.set("rage_bump_only_for_rage_class", "1");
  EXPECT_TRUE(wolf.bump_rage());  // a warrior
  wolf.cls = CLS_MAGE;
  EXPECT_FALSE(wolf.bump_rage());
  wolf.weapon = item(GOLD_RING);
  // A warrior again, so the refusal comes from the ring in his weapon hand. The form makes up for
  // a low skill, but not for holding something that has no weapon skill.
  wolf.cls = CLS_WARRIOR;
  EXPECT_FALSE(wolf.bump_rage());  // no weapon skill
}

}  // namespace
