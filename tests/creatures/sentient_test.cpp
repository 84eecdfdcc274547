// The creature base: the guards on status values, the statistics of werewolf and polymorph
// forms, resistances with their buffs, and the small bookkeeping every creature shares.
#include <gtest/gtest.h>

#include "tests/creatures/creature_fixture.h"
#include "world/creatures/sentient.h"

namespace {

// A creature whose nature a test chooses.
struct TestCreature : Sentient {
  // The defaults describe a living, organic creature that is no vampire, so a test sets only what
  // differs.
  bool is_undead = false;
  bool organic = true;
  bool vampyric = false;
  // The base class asks through these virtual calls, so a flag changed in the middle of a test
  // counts from the next call on.
  bool undead() override { return is_undead; }
  bool is_organic() override { return organic; }
  bool is_vampyric() override { return vampyric; }
};

using SentientTest = CreatureWorld;

// One call of set_health with the state before it and the status to read after it.
struct HealthCase {
  const char* what;
  bool undead, organic, immune;
  int preset_hn, preset_value;  // stored before the call (-1: nothing)
  int hn, value;
  // Kept apart from hn because setting one status can change another: the stone form rows set
  // HN_STONE_FORM and read HN_WOUNDED.
  int check_hn, expected;
};

// Values are held within -32767 to 32767 before they are stored as short, since a bare cast would
// commonly turn 40000 into -25536. -1 is a value of its own and passes unchanged. The last two
// rows use numbers outside the table: the write has to be dropped and the read has to answer 0.
TEST_F(SentientTest, SetHealthGuards) {
  const HealthCase cases[] = {
      {"living creature poisoned", false, true, false, -1, 0, HN_POISONED, 5, HN_POISONED, 5},
      {"undead cannot be poisoned", true, true, false, -1, 0, HN_POISONED, 5, HN_POISONED, 0},
      {"inorganic cannot be poisoned", false, false, false, -1, 0, HN_POISONED, 5, HN_POISONED, 0},
      {"undead cannot be sick", true, true, false, -1, 0, HN_SICK, 3, HN_SICK, 0},
      {"inorganic cannot be sick", false, false, false, -1, 0, HN_SICK, 3, HN_SICK, 0},
      {"undead may be blinded", true, false, false, -1, 0, HN_BLIND, 3, HN_BLIND, 3},
      {"clamped above", false, true, false, -1, 0, HN_ASLEEP, 40000, HN_ASLEEP, 32767},
      {"clamped below", false, true, false, -1, 0, HN_ASLEEP, -40000, HN_ASLEEP, -32767},
      {"-1 until cleared", false, true, false, -1, 0, HN_JAILED, -1, HN_JAILED, -1},
      {"stone form stops bleeding", false, true, false, HN_WOUNDED, 5, HN_STONE_FORM, 1, HN_WOUNDED, 0},
      {"leaving stone form keeps bleeding", false, true, false, HN_WOUNDED, 5, HN_STONE_FORM, 0, HN_WOUNDED, 5},
      {"immune: no bleeding", false, true, true, -1, 0, HN_WOUNDED, 5, HN_WOUNDED, 0},
      {"immune: no hex", false, true, true, -1, 0, HN_HEXED, 3, HN_HEXED, 0},
      {"immune: other statuses stand", false, true, true, -1, 0, HN_CONFUSED, 3, HN_CONFUSED, 3},
      {"speed cancels slowness", false, true, false, HN_SPEEDY, 9, HN_SLOWED, 4, HN_SLOWED, 0},
      {"slowness without speed", false, true, false, -1, 0, HN_SLOWED, 4, HN_SLOWED, 4},
      {"number past the table", false, true, false, -1, 0, MAXHEALTHNUMS, 7, MAXHEALTHNUMS, 0},
      {"negative number", false, true, false, -1, 0, -1, 7, -1, 0},
  };
  for (const HealthCase& c : cases) {
    TestCreature s;
    s.is_undead = c.undead;
    s.organic = c.organic;
    s.immune_to_glass_bleed_hex = c.immune;
    // Written straight into the array, so the guards under test have no say in the starting state.
    if (c.preset_hn >= 0) s.health[c.preset_hn] = static_cast<short>(c.preset_value);
    s.set_health(c.hn, c.value);
    EXPECT_EQ(c.expected, s.get_health(c.check_hn)) << c.what;
  }
}

// A player's nature comes from perks and forms instead of virtual flags. The three differ on
// wounds: undead and werewolf players bleed, inorganic ones do not, though none of them can be
// poisoned.
TEST_F(SentientTest, PlayerHealthGuards) {
  struct Case {
    const char* what;
    int perk;       // -1 none
    int preset_hn;  // -1 none
    int hn, value, expected;
  };
  const Case cases[] = {
      {"living player poisoned", -1, -1, HN_POISONED, 5, 5},
      {"undead player: no poison", PERK_UNDEAD, -1, HN_POISONED, 5, 0},
      {"undead player: no choking", PERK_UNDEAD, -1, HN_CHOKING, 5, 0},
      {"undead player bleeds", PERK_UNDEAD, -1, HN_WOUNDED, 5, 5},
      {"inorganic player: no poison", PERK_INORGANIC, -1, HN_POISONED, 5, 0},
      {"inorganic player: no wounds", PERK_INORGANIC, -1, HN_WOUNDED, 5, 0},
      {"inorganic player: no choking", PERK_INORGANIC, -1, HN_CHOKING, 5, 0},
      {"werewolf: no poison", -1, HN_WEREWOLF_FORM, HN_POISONED, 5, 0},
      {"werewolf bleeds", -1, HN_WEREWOLF_FORM, HN_WOUNDED, 5, 5},
  };
  for (const Case& c : cases) {
    Player p = fresh_player();
    if (c.perk >= 0) p.perks[c.perk] = true;
    // 10 only has to be positive for the form to be active.
    if (c.preset_hn >= 0) p.health[c.preset_hn] = 10;
    p.set_health(c.hn, c.value);
    EXPECT_EQ(c.expected, p.get_health(c.hn)) << c.what;
  }
}

// The steps build on one player, so their order matters. A cool-off starts when a status that was
// running is set to 0, and while it runs the same status is refused.
TEST_F(SentientTest, PlayerCoolOffsAfterPoisonAndWounds) {
  Player p = fresh_player();
  p.set_health(HN_POISONED, 0);  // not poisoned: no cool-off
  EXPECT_EQ(0, p.cooloffs[CO_POISONED]);
  p.set_health(HN_POISONED, 5);
  p.set_health(HN_POISONED, 0);
  EXPECT_EQ(15, p.cooloffs[CO_POISONED]);
  // Refused because the cool-off of 15 is still running.
  p.set_health(HN_POISONED, 5);
  EXPECT_EQ(0, p.get_health(HN_POISONED));
  // Cleared by hand in place of waiting, after which poison takes hold again.
  p.cooloffs[CO_POISONED] = 0;
  p.set_health(HN_POISONED, 5);
  EXPECT_EQ(5, p.get_health(HN_POISONED));

  // Wounds have a cool-off of their own, 10 long, which starts in the same way.
  p.set_health(HN_WOUNDED, 4);
  p.set_health(HN_WOUNDED, 0);
  EXPECT_EQ(10, p.cooloffs[CO_WOUND_IMMUNITY]);
  EXPECT_EQ(0, p.get_health(HN_WOUNDED));
  p.set_health(HN_WOUNDED, 4);
  EXPECT_EQ(0, p.get_health(HN_WOUNDED));
}

// The return value is the one after the step: 2 gives 1, then 0, and it stays at 0. A negative
// value means "until cleared" and must not be counted, and a number past the table answers 0.
TEST_F(SentientTest, DecHealthCountsDownPositiveValuesOnly) {
  Sentient s;
  s.health[HN_ASLEEP] = 2;
  s.health[HN_JAILED] = -1;
  EXPECT_EQ(1, s.dec_health(HN_ASLEEP));
  EXPECT_EQ(0, s.dec_health(HN_ASLEEP));
  EXPECT_EQ(0, s.dec_health(HN_ASLEEP));
  EXPECT_EQ(-1, s.dec_health(HN_JAILED));
  EXPECT_EQ(0, s.dec_health(MAXHEALTHNUMS));
}

// A form shares out the sum of the three stats: 60 x 0.45 = 27 and 60 x 0.1 = 6 for the werewolf,
// 60 x 0.5 = 30, 60 x 0.25 = 15 and 60 x 0.2 = 12 for the polymorph. A factor of 0 means the form
// leaves that stat alone, so dexterity stays 30.
TEST_F(SentientTest, FloatStatsUnderWerewolfAndPolymorph) {
  struct Case {
    const char* what;
    bool werewolf, polymorphed;
    float fs, fd, fi;  // the form's factors
    float str, dex, intel;
  };
  // Stats 20, 30 and 10 sum to 60.
  const Case cases[] = {
      {"own stats", false, false, 0.5f, 0.3f, 0.2f, 20, 30, 10},
      {"werewolf 45/45/10", true, false, 0, 0, 0, 27, 27, 6},
      {"polymorph with factors", false, true, 0.5f, 0.25f, 0.2f, 30, 15, 12},
      {"polymorph without a factor keeps the stat", false, true, 0.5f, 0, 0, 30, 30, 10},
      {"factors count only while polymorphed", false, false, 0.5f, 0.25f, 0.2f, 20, 30, 10},
      {"werewolf form wins", true, true, 0.5f, 0.25f, 0.2f, 27, 27, 6},
  };
  for (const Case& c : cases) {
    Sentient s;
    s.str = 20;
    s.dex = 30;
    s.intel = 10;
    s.poly_str_factor = c.fs;
    s.poly_dex_factor = c.fd;
    s.poly_intel_factor = c.fi;
    if (c.werewolf) s.health[HN_WEREWOLF_FORM] = 5;
    if (c.polymorphed) s.health[HN_POLYMORPHED] = 5;
    EXPECT_FLOAT_EQ(c.str, s.get_float_str()) << c.what;
    EXPECT_FLOAT_EQ(c.dex, s.get_float_dex()) << c.what;
    EXPECT_FLOAT_EQ(c.intel, s.get_float_intel()) << c.what;
  }
}

// Wards are added when the resistance is read and the stored value is left alone: fire is 10 + 20
// = 30, cold is 40 + 20 = 60.
TEST_F(SentientTest, ResistancesWithBuffs) {
  Sentient s;
  s.set_resistance(MT_FIRE, 10);
  s.set_resistance(MT_COLD, 40);
  EXPECT_EQ(10, s.get_resistance(MT_FIRE));
  s.set_buff(B_FIRE_WARD, 5);   // +20
  s.set_buff(B_COLD_WARD, 5);   // +50% of the stored value
  EXPECT_EQ(30, s.get_resistance(MT_FIRE));
  EXPECT_EQ(60, s.get_resistance(MT_COLD));
  EXPECT_EQ(0, s.get_resistance(MT_POISON));  // no ward of that kind
  // A type within the index's 256 still reads its index; beyond the eight, nothing.
  EXPECT_EQ(30, s.get_resistance(MT_FIRE + 255));
  EXPECT_EQ(0, s.get_resistance(MT_DODGEABLE));
  EXPECT_EQ(0, s.get_resistance(2048));
  EXPECT_EQ(0, s.get_resistance(-256));
  s.set_resistance(2048, 5);
  s.set_resistance(-256, 5);
  // Only 10 and 40 were stored in range, so a 5 anywhere would mean that one of the two calls
  // above wrote through a bad index.
  for (short r : s.resistances) EXPECT_TRUE(r == 0 || r == 10 || r == 40);
  // A spent buff adds nothing.
  s.my_buffs[B_FIRE_WARD] = 0;
  // Back to the stored 10, since the ward never changed it.
  EXPECT_EQ(10, s.get_resistance(MT_FIRE));
}

// The statuses pile up on one creature: the form's 17 replaces the 30, the hex brings it down to
// 12, and cleaved halves that to 6.
TEST_F(SentientTest, ArmourClassOfTheBase) {
  Sentient s;
  s.base_ac = 30;
  s.poly_ac = 17;
  EXPECT_FLOAT_EQ(30, s.get_ac());
  s.health[HN_POLYMORPHED] = 1;
  EXPECT_FLOAT_EQ(17, s.get_ac());
  s.health[HN_HEXED] = 1;
  EXPECT_FLOAT_EQ(12, s.get_ac());
  s.health[HN_CLEAVED] = 1;
  EXPECT_FLOAT_EQ(6, s.get_ac());
}

TEST_F(SentientTest, HealthAndManaPercent) {
  Sentient s;
  s.str = 1000;  // the base's maximum hit points
  // 1 of 1000 is 0.1 %, yet a creature with hit points left shows at least 1. The last check meets
  // the same floor with 100 of INT_MAX.
  s.hp = 1;
  EXPECT_EQ(1, s.get_health_percent());
  s.hp = 2000;
  EXPECT_EQ(100, s.get_health_percent());
  s.hp = -5;
  EXPECT_EQ(0, s.get_health_percent());
  s.str = 0;
  EXPECT_EQ(0, s.get_health_percent());
  EXPECT_EQ(0, s.get_mana_percent());  // no mana at all
  s.str = 1e30f;                       // a maximum beyond the int range is held at its edge
  s.hp = 100;
  EXPECT_EQ(INT_MAX, s.get_hp_max());
  EXPECT_EQ(1, s.get_health_percent());
}

// Learning and unlearning take a name or a number and return 0 when the list changed, 1 when it
// did not, as for a spell already known or a number that fits none.
TEST_F(SentientTest, SpellsAndBuffs) {
  Sentient s;
  EXPECT_EQ(0, s.learn_spell("heal"));
  EXPECT_EQ(1, s.learn_spell("heal"));
  EXPECT_EQ(1, s.learn_spell(99));
  EXPECT_EQ(1, s.learn_spell(""));
  EXPECT_EQ(0, s.learn_spell(3));
  EXPECT_EQ("heal:bash", s.mk_spells_string());
  EXPECT_EQ(1, s.unlearn_spell("firebolt"));
  EXPECT_EQ(0, s.unlearn_spell(1));
  EXPECT_EQ(1, s.get_num_spells());

  // A duration of -1 asks for the table's own, while 0 sets no buff at all.
  s.set_buff(B_MIGHT, -1);
  EXPECT_EQ(10, s.my_buffs[B_MIGHT]);  // the table's duration
  s.set_buff(B_NOTHING, -1);
  s.set_buff(B_AGILITY, 0);
  EXPECT_FALSE(s.has_buff(B_NOTHING));
  EXPECT_FALSE(s.has_buff(B_AGILITY));
  s.set_buff(B_VIGOUR, 1);
  s.set_buff(B_SHIELDING, -1);
  s.my_buffs[B_SHIELDING] = -1;  // permanent
  // An aura is stored as a negative number, 120 as -122, which keeps it distinct from the -1 of a
  // permanent buff and out of the countdown.
  s.set_aura_buff(B_EVASION, 120);
  EXPECT_EQ(-122, s.my_buffs[B_EVASION]);
  // Only positive durations count down: 10 becomes 9, 1 becomes 0 and ends the buff, and both
  // negative ones stay.
  s.decrement_buffs();
  EXPECT_EQ(9, s.my_buffs[B_MIGHT]);
  EXPECT_FALSE(s.has_buff(B_VIGOUR));
  EXPECT_EQ(-1, s.my_buffs[B_SHIELDING]);
  EXPECT_EQ(-122, s.my_buffs[B_EVASION]);
  // True means that something was removed, so the same call gives false the second time.
  EXPECT_TRUE(s.remove_buffs_of_type(BUFF_STR));
  EXPECT_FALSE(s.has_buff(B_MIGHT));
  EXPECT_FALSE(s.remove_buffs_of_type(BUFF_STR));

  EXPECT_EQ(MT_ARCANE, s.get_attack_magic_type());
  s.set_buff(B_FLAME, 5);
  EXPECT_EQ(MT_FIRE, s.get_attack_magic_type());
  // The flame buff is still running, so this shows that lightning wins when both are present.
  s.set_buff(B_STORM, 5);
  EXPECT_EQ(MT_LIGHTNING, s.get_attack_magic_type());
}

// Digestion stops at -100. Above that one call takes a varying amount, 20 to 39, so the test
// checks a range and not one number.
TEST_F(SentientTest, HungerAndVisibility) {
  TestCreature s;
  s.hunger = -100;
  s.digest();
  EXPECT_EQ(-100, s.hunger);
  s.hunger = 500;
  s.digest();
  EXPECT_GE(s.hunger, 500 - 39);
  EXPECT_LE(s.hunger, 500 - 20);
  s.is_undead = true;
  s.digest();
  EXPECT_EQ(1000, s.hunger);  // undead never starve
  // The creature is still undead here; being a vampire outweighs that, and hunger falls from 1000
  // again.
  s.vampyric = true;
  s.digest();
  EXPECT_LT(s.hunger, 1000);  // vampires do

  EXPECT_TRUE(s.is_visible());
  s.health[HN_HIDING] = 3;
  EXPECT_FALSE(s.is_visible());
  // Hiding is still 3, and being a passenger overrides it.
  s.health[HN_PASSENGER] = 1;
  EXPECT_TRUE(s.is_visible());
  EXPECT_EQ(0, s.mov_to(3, 4));
  EXPECT_EQ(3, s.x);
  EXPECT_EQ(4, s.y);
}

}  // namespace
