// Families, random members, treasure draws, evolution, the family damage factors and the
// spell questions of the base records, with a fixed random seed.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "monster_fixture.h"
#include "platform/random.h"

namespace {

using MonsterFamilies = MonsterTest;

// The draws the game's generator gives after seed_random(seed), replayed on a private
// stream of the same kind: what a caller drawing in the documented order must see.
class Replay {
 public:
  explicit Replay(uint32_t seed) : rng_(seed) {}
  int int_rand(int n) { return n > 1 ? rng_.next() % n : 0; }

 private:
  platform::Rand15 rng_;
};

TEST_F(MonsterFamilies, RowsListTheCodesOfEachFamilyInFileOrder) {
  ASSERT_EQ(0x1bu, monsters.family_table.size());
  EXPECT_EQ((std::vector<int>{0x205, 0x206, 0x207, 0x215}), monsters.family_table[2]);
  EXPECT_EQ((std::vector<int>{0x207}), monsters.family_table[0x1a]);
  EXPECT_TRUE(monsters.family_table[0].empty());
  EXPECT_TRUE(monsters.in_family(0x207, 0x1a));
  EXPECT_TRUE(monsters.in_family(0x3207, 2)) << "variant bits are ignored";
  EXPECT_FALSE(monsters.in_family(0x207, 7));
  EXPECT_FALSE(monsters.in_family(0x150, 2));
}

TEST_F(MonsterFamilies, RandomCodeFromFamily) {
  struct Case {
    int family;
    int expected;
  } cases[] = {
      {5, 0x215},        // one member, frequency 10: always drawn
      {0x10005, 0x215},  // the family number is taken as 16 bits
      {6, 0x3ff},        // frequency 7 of 10: within 100 tries for every seed below
      {4, -1},           // every member has frequency 0
      {0, -1},           // a row that no monster names
      {0x1b, -1},        // beyond the table
      {-1, -1},
  };
  for (uint32_t seed : {1u, 2u, 77u, 4242u}) {
    for (const Case& c : cases) {
      platform::seed_random(seed);
      EXPECT_EQ(c.expected, monsters.get_rand_code_from_family(c.family)) << "family " << c.family << " seed " << seed;
    }
  }
}

TEST_F(MonsterFamilies, RandomCodeDrawsTheChanceThenTheMember) {
  // Family 2: 205 (frequency 5), 206 (3), 207 (0), 215 (10).
  const std::vector<int>& row = monsters.family_table[2];
  const std::map<int, int> frequency = {{0x205, 5}, {0x206, 3}, {0x207, 0}, {0x215, 10}};
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Replay replay(seed);
    int expected = -1;
    for (int i = 0; i < 100 && expected == -1; ++i) {
      int r = replay.int_rand(10);
      int member = row[static_cast<size_t>(replay.int_rand(static_cast<int>(row.size())))];
      if (r < frequency.at(member)) expected = member;
    }
    platform::seed_random(seed);
    int got = monsters.get_rand_code_from_family(2);
    EXPECT_EQ(expected, got) << "seed " << seed;
    seen.insert(got);
  }
  EXPECT_EQ(0u, seen.count(0x207)) << "a member of frequency 0 is never drawn";
  EXPECT_EQ(1u, seen.count(0x215));
}

TEST_F(MonsterFamilies, TreasureDrawTakesTheFirstEntryDrawnInFileOrder) {
  // A single entry of chance 1 is always drawn.
  for (uint32_t seed : {1u, 9u, 300u}) {
    platform::seed_random(seed);
    EXPECT_EQ(Item(0x1f3), monsters.get_item(0x212));
  }
  // 206 carries 1f3 with chance 5, then 200 with chance 3.
  int firsts = 0, seconds = 0, none = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    Replay replay(seed);
    Item expected;
    if (replay.int_rand(5) == 0)
      expected = Item(0x1f3);
    else if (replay.int_rand(3) == 0)
      expected = Item(0x200);
    platform::seed_random(seed);
    Item got = monsters.get_item(0x206);
    EXPECT_EQ(expected, got) << "seed " << seed;
    (got == Item(0x1f3) ? firsts : got == Item(0x200) ? seconds : none)++;
  }
  EXPECT_GT(firsts, 0);
  EXPECT_GT(seconds, 0);
  EXPECT_GT(none, 0);
  EXPECT_EQ(Item(), monsters.get_item(0x205)) << "carries nothing";
  EXPECT_EQ(Item(), monsters.get_item(0x150)) << "no monster code";
}

TEST_F(MonsterFamilies, Evolution) {
  struct Case {
    int code;
    int expected;
  } cases[] = {
      {0x206, 0x215},      // a monster code
      {0x3d206, 0x3d215},  // material and modifier bits are kept, the base code replaced
      {0x215, 0x1234},     // 0x400 and above is taken as it stands
      {0x212, 0},          // does not evolve
      {0x208, 0},          // 0x20 is neither a family 1-14 nor a code
      {0x209, 0},          // family 4: nothing is ever drawn
      {0x3ff, 0},          // family 6 holds only itself
      {0x150, 0},          // not a monster code
      {0x220, 0},          // a refused line
  };
  for (uint32_t seed : {3u, 31u}) {
    platform::seed_random(seed);
    for (const Case& c : cases) EXPECT_EQ(c.expected, monsters.do_evolution(c.code)) << std::hex << c.code;
  }
  // 205 evolves into another member of family 2; 207 has frequency 0.
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    platform::seed_random(seed);
    int e = monsters.do_evolution(0x1205);
    EXPECT_TRUE(e == 0x1206 || e == 0x1215) << std::hex << e;
    seen.insert(e);
  }
  EXPECT_EQ(2u, seen.size());
}

TEST_F(MonsterFamilies, DamageMultiplierMultipliesTheFactorsOfEveryFamily) {
  server_config.set("family_1", "s:0.5,b:1.5");
  server_config.set("family_2", "s:2,x,s0.5,s:abc,p:");
  server_config.set("family_1a", "s:3,p:0.25");
  struct Case {
    int code;
    char damage;
    float expected;
  } cases[] = {
      {0x212, 's', 0.5f}, {0x212, 'b', 1.5f}, {0x212, 'p', 1.0f},  // family 1
      {0x215, 's', 2.0f},                                          // families 2 and 5 (no key)
      {0x207, 's', 6.0f}, {0x207, 'p', 0.25f},                     // families 2 and 1a
      {0x150, 's', 1.0f},                                          // not a monster code
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(c.expected, monsters.get_family_damage_multiplier(c.code, c.damage))
        << std::hex << c.code << " " << c.damage;
}

TEST_F(MonsterFamilies, SpellQuestions) {
  EXPECT_TRUE(monsters.base_has_spell(0x212, 2));
  EXPECT_FALSE(monsters.base_has_spell(0x212, 3));
  EXPECT_FALSE(monsters.base_has_spell(0x150, 2));
  // Slots a pet can be taught: one listed spell gives 2, 2-5 their number, 6 or more 5.
  MonsterBase& idol = monsters.bases[0x208 - FIRST_MONSTER_CODE];
  struct Case {
    std::vector<int> spells;
    int slots;
  } cases[] = {{{}, 0}, {{1}, 2}, {{1, 2}, 2}, {{1, 2, 3}, 3}, {{1, 2, 3, 1, 2}, 5}, {{1, 2, 3, 1, 2, 3, 1}, 5}};
  for (const Case& c : cases) {
    idol.spells = c.spells;
    EXPECT_EQ(c.slots, monsters.get_pet_spell_slots(0x208)) << c.spells.size();
  }
  EXPECT_EQ(0, monsters.get_pet_spell_slots(0x1ff));
  EXPECT_EQ(0, monsters.get_pet_spell_slots(0x20a)) << "an empty record lists none";
  // The easiest tamability among the monsters that know the spell (0 is not tamable).
  EXPECT_EQ(60, monsters.get_taming_req_for_spell(2));
  idol.tamability = 15;
  idol.spells = {2};
  EXPECT_EQ(15, monsters.get_taming_req_for_spell(2));
  EXPECT_EQ(100, monsters.get_taming_req_for_spell(3)) << "only 3ff knows heal, and it cannot be tamed";
  EXPECT_EQ(100, monsters.get_taming_req_for_spell(77));
}

TEST_F(MonsterFamilies, CodeQuestionsAnswerNeutralValuesForInvalidCodes) {
  for (int code : {0, 0x150, 0x1ff, 0x20a, 0x400, -1}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(monsters.is_valid_base(code));
    EXPECT_EQ('n', monsters.get_base_align(code));
    EXPECT_EQ(Item(), monsters.get_fav_food(code));
    EXPECT_EQ('c', monsters.get_diet(code));
    EXPECT_FALSE(monsters.is_poisonous(code) || monsters.spreads_disease(code) || monsters.is_aquatic(code) ||
                 monsters.is_lycan(code) || monsters.is_vampyric(code) || monsters.can_fly(code) ||
                 monsters.has_mountainwalk(code) || monsters.always_spawns(code));
    EXPECT_EQ(0, monsters.get_intel(code) + monsters.get_magic_resistance(code) + monsters.get_tamability(code));
    EXPECT_EQ(0u, monsters.get_treasure(code));
    EXPECT_EQ(-1, monsters.get_summon_slots_by_code(code));
  }
  // Valid codes, variant bits ignored.
  EXPECT_EQ('h', monsters.get_diet(0x2207));
  EXPECT_TRUE(monsters.is_aquatic(0x207));
  EXPECT_TRUE(monsters.is_poisonous(0x205));
  EXPECT_TRUE(monsters.can_fly(0x213));
  EXPECT_EQ(40, monsters.get_intel(0x212));
  EXPECT_EQ(9000, monsters.get_magic_resistance(0x212));
  EXPECT_EQ(0xffu, monsters.get_treasure(0x212));
  EXPECT_EQ(2, monsters.get_summon_slots_by_code(0x212));
  EXPECT_EQ(Item(0xc3), monsters.get_fav_food(0x205));
}

}  // namespace
