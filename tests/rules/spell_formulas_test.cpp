// The numbers the spells share: one roll of a damage formula, the damage left after magic
// resistance, how long an effect lasts, and which attack results mean no attack happened.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/data/skills_classes.h"
#include "platform/random.h"
#include "rules/combat.h"
#include "rules/spells.h"
#include "tests/common/saved_globals.h"
#include "world/creatures/player.h"

namespace {

class SpellFormulas : public ::testing::Test {
 protected:
  void SetUp() override {
    sc.stat_names = {"strength", "dexterity", "intelligence"};
    PLAYER_LEVELS = false;
    STAT_VALUE = 1.0f;
    caster_.str = 30;
    caster_.dex = 25;
    caster_.intel = 37;
    caster_.lvl = 9;
  }
  // The sum of n dice of s sides as the game's random stream rolls them from this seed.
  static int dice_from(uint32_t seed, int n, int s) {
    platform::seed_random(seed);
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += platform::rand15() % s + 1;
    return sum;
  }

  SavedGlobals saved_;
  SavedGlobal<bool> levels_{PLAYER_LEVELS};
  SavedGlobal<float> stat_value_{STAT_VALUE};
  Sentient caster_;
};

// The formula's dice, sides and bonus, and a roll of exactly those dice plus the bonus.
TEST_F(SpellFormulas, RollSpellDamage) {
  const struct {
    const char* formula;
    bool average;
    std::function<void()> setup;
    int dice, sides, bonus;
  } cases[] = {
      {"", false, [] {}, 3, 3, 0},
      {"2d6", false, [] {}, 2, 6, 0},
      {"2d6 + 5", false, [] {}, 2, 6, 5},
      {"2d6 + intelligence", false, [] {}, 2, 6, 37},
      {"2d6 + intelligence /10", false, [] {}, 2, 6, 3},
      {"2d6\t+\tintelligence\t/10", false, [] {}, 2, 6, 3},
      {"2d6 + strength /4", false, [] {}, 2, 6, 7},
      {"2d6 + dexterity /5", false, [] {}, 2, 6, 5},
      {"2d6 + wisdom /4", false, [] {}, 2, 6, 4},
      {"2d6 + wisdom", false, [] {}, 2, 6, 1},
      {"6d6 + intelligence /20:3", false, [] {}, 6, 6, 1},
      {"2d6 + intelligence /10", true, [] {}, 2, 6, 3},  // (30 + 25 + 37) / 3 / 10
      {"2d6 + intelligence /2", true, [] {}, 2, 6, 15},
      {"2d6 + 5", true, [] {}, 2, 6, 1},
      {"2d6 + level /2", false, [] { PLAYER_LEVELS = true; }, 2, 6, 4},
      {"2d6 + level", false, [] {}, 2, 6, 2},  // (30 + 37 + 25 - 75) / 6
      {"2d6 + level", false, [] { STAT_VALUE = 3.0f; }, 2, 6, 8},
      {"2d6 + intelligence /0", false, [] {}, 2, 6, 37},
      {"4", false, [] {}, 4, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    PLAYER_LEVELS = false;
    STAT_VALUE = 1.0f;
    c.setup();
    int dice = -1, sides = -1, bonus = -1;
    platform::seed_random(77);
    const int rolled = roll_spell_damage(&caster_, c.formula, c.average, &dice, &sides, &bonus);
    EXPECT_EQ(c.dice, dice);
    EXPECT_EQ(c.sides, sides);
    EXPECT_EQ(c.bonus, bonus);
    EXPECT_EQ((c.sides > 0 ? dice_from(77, c.dice, c.sides) : 0) + c.bonus, rolled);
  }
  EXPECT_EQ(0, roll_spell_damage(nullptr, "2d6 + 5", false, nullptr, nullptr, nullptr));
}

TEST_F(SpellFormulas, ScaleMagicDamage) {
  const struct {
    int power, resistance, damage;
    bool unscaled;
    int expected;
  } cases[] = {
      {50, 100, 40, false, 10},   // 1.1 - 50 / 25 is below the floor of 0.25
      {100, 100, 40, false, 44},  // the ceiling 1.1
      {80, 100, 40, false, 12},   // 1.1 - 20 / 25 = 0.3
      {90, 100, 10, false, 7},    // 0.7: 7
      {30, 0, 40, false, 44},     // no resistance: 1.1
      {50, 100, 0, false, 1},     // at least 1
      {50, 100, 40, true, 40},
      {50, 100, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.power) + " " + std::to_string(c.resistance) + " " + std::to_string(c.damage));
    EXPECT_EQ(c.expected, scale_magic_damage(c.power, c.resistance, c.damage, c.unscaled));
  }
}

// Against no resistance (or less) the caster's intelligence sets the turns: six per
// point, 3 to 10.
TEST_F(SpellFormulas, SpellDurationAtNoResistance) {
  struct Resisting : Sentient {
    int resistance = 0;
    int get_magic_resistance() override { return resistance; }
  } target;
  const struct {
    int resistance, intel, turns;
  } cases[] = {{0, 1, 6}, {0, 0, 3}, {0, 2, 10}, {-5, 1, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.resistance) + " " + std::to_string(c.intel));
    target.resistance = c.resistance;
    caster_.intel = static_cast<float>(c.intel);
    platform::seed_random(5);
    // Beaten or not, a target without resistance is affected two times in three: the
    // draws that resist answer 0.
    int affected = 0;
    for (int i = 0; i < 300; ++i) {
      const int d = get_spell_duration(&caster_, &target);
      if (d != 0) {
        EXPECT_EQ(c.turns, d);
        ++affected;
      }
    }
    EXPECT_GE(affected, 200 - 40);
  }
  EXPECT_EQ(0, get_spell_duration(nullptr, &target));
}

TEST_F(SpellFormulas, NoCombatMeansTheAttackNeverHappened) {
  for (int r = ATR_MISS; r <= ATR_SHIP; ++r) {
    const bool met = r == ATR_MISS || r == ATR_KILL || r == ATR_HIT || r == ATR_HEIMLICH || r == ATR_BLOCKED ||
                     r == ATR_PARRIED || r == ATR_DODGED || r == ATR_SHIP;
    EXPECT_EQ(!met, no_combat(r)) << r;
  }
}

}  // namespace
