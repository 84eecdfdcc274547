// The summoning and control spells: what a summon and a clone are made of and how long they
// live, the slots they take, the mirror image's roar, polymorph fields, paralysis lengths,
// turning undead and banishing.
#include <gtest/gtest.h>

#include <string>

#include "rules/control_spells.h"
#include "tests/rules/spell_fixture.h"
#include "world/creatures/monsters.h"

namespace combattest {
namespace {


class ControlSpells : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    ann_ = &caster(0, "Ann", 10, 10, CLASS_MAGE, HARM);
    server_config.set("max_summon_slots", 3);
    lines(0);
  }
  // The creature made next to the caster: the one monster within one square of him.
  Monster* made_beside(Sentient* caster) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Monster* m = map_->get_mon_ptr(caster->x + dx, caster->y + dy)) return m;
    return nullptr;
  }
  Player* ann_ = nullptr;
};

// "205@20" is a rat for 20 seconds owned by the caster, taking its slot; a code below the
// valid bases fails, and so does a two-slot monster with one slot left.
TEST_F(ControlSpells, Summon) {
  EXPECT_FALSE(spell_summon("harm", ann_, nullptr, false, 0, 0, "205@20"));
  Monster* rat = made_beside(ann_);
  ASSERT_NE(nullptr, rat);
  EXPECT_EQ(RAT, rat->code);
  EXPECT_EQ(20, rat->time_alive);
  EXPECT_EQ(0, rat->owner_id);
  EXPECT_EQ(1, ann_->summon_slots);
  const struct {
    const char* params;
    int used_slots;
  } failing[] = {{"1a3", 0}, {"", 0}, {"zz@5", 0}, {"215@20", 2} /* a dire wolf takes two slots */};
  for (const auto& c : failing) {
    SCOPED_TRACE(c.params);
    ann_->summon_slots = static_cast<short>(c.used_slots);
    lines(0);
    EXPECT_TRUE(spell_summon("harm", ann_, nullptr, false, 0, 0, c.params));
    EXPECT_TRUE(has_line(lines(0), "M Summoning failed!"));
    EXPECT_EQ(c.used_slots, ann_->summon_slots);
  }
  ann_->summon_slots = 1;
  EXPECT_FALSE(spell_summon("harm", ann_, nullptr, false, 0, 0, "215"));
  EXPECT_EQ(3, ann_->summon_slots);
}

// A clone takes every slot; a player with a summon cannot clone. The mirror image has no
// dice and no slot, lives 30 seconds and roars at once: a hostile monster near it gains
// threat toward it as much as its own maximum.
TEST_F(ControlSpells, CloneAndMirror) {
  Monster* rat = monster(RAT, 12, 10, 40, 4);
  ann_->summon_slots = 1;
  EXPECT_TRUE(spell_clone("harm", ann_, rat, false, 0, 0, ""));
  EXPECT_TRUE(has_line(lines(0), "M Clone failed!"));
  ann_->summon_slots = 0;
  EXPECT_FALSE(spell_clone("harm", ann_, rat, false, 0, 0, ""));
  EXPECT_EQ(3, ann_->summon_slots);
  ann_->summon_slots = 0;
  monsters.remove(made_beside(ann_)->id);

  Monster* wolf = monster(0x206, 12, 12, 77);
  map_->remove_sent_data(rat);
  monsters.remove(rat->id);
  rat = monster(RAT, 13, 8, 40, 4);
  EXPECT_FALSE(spell_clone("harm", ann_, rat, false, 0, 0, "mirror"));
  Monster* image = made_beside(ann_);
  ASSERT_NE(nullptr, image);
  EXPECT_TRUE(image->clone);
  EXPECT_EQ(30, image->time_alive);
  EXPECT_EQ(0, image->dmg_dice);
  EXPECT_EQ(0, image->summon_slots);
  EXPECT_EQ(0, ann_->summon_slots);
  EXPECT_EQ(40, image->hp);
  const std::string key = "PLYRSUMMON id=" + std::to_string(image->id);
  ASSERT_LE(chebyshev_distance(image->x, image->y, wolf->x, wolf->y), 3) << "the wolf stands within the roar";
  EXPECT_EQ(77, wolf->threat_map[key]);
}

// Polymorph: eight fields give the form (a "+" adds to the caster's own value); seven are
// refused without a charge.
TEST_F(ControlSpells, Polymorph) {
  const int dice = ann_->get_dmg_dice();
  EXPECT_FALSE(spell_polymorph("harm", ann_, nullptr, false, 0, 0, "60:1a0:+2:6:+0:4:300:x"));
  EXPECT_EQ(0x1a0, ann_->polymorph_code);
  EXPECT_EQ(dice + 2, ann_->poly_dice);
  EXPECT_EQ(6, ann_->poly_sides);
  EXPECT_EQ(4, ann_->poly_ac);
  EXPECT_EQ(300, ann_->poly_move_delay);
  EXPECT_EQ(0, ann_->poly_magic_resistance);
  EXPECT_EQ(0.0f, ann_->poly_str_factor);
  EXPECT_EQ(60, ann_->get_health(HN_POLYMORPHED));
  EXPECT_NE(nullptr, line_starting(lines(0), "y "));
  EXPECT_TRUE(spell_polymorph("harm", ann_, nullptr, false, 0, 0, "60:1a0:+2:6:+0:4:300"));
  EXPECT_TRUE(has_line(lines(0), "M Failed!"));
}

// Paralysis: half the duration, at least 2; a free cast without parameters always 2; a
// polymorphed caster holds at least 3 and ignores the target's resistance to paralysis.
TEST_F(ControlSpells, ParalyseDurations) {
  const struct {
    const char* name;
    const char* params;
    bool free_cast, polymorphed;
    int held;
  } cases[] = {
      {"five from the parameters gives 5", "5", false, false, 5},
      {"one from the parameters is raised to 2", "1", false, false, 2},
      {"a scroll without parameters", "", true, false, 2},
      {"a polymorphed caster at 1", "1", false, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Monster* rat = monster(RAT, 11, 11, 50);
    ann_->set_health(HN_POLYMORPHED, c.polymorphed ? 10 : 0);
    EXPECT_FALSE(spell_paralyse("harm", ann_, rat, c.free_cast, 11, 11, c.params));
    EXPECT_EQ(c.held, rat->get_health(HN_HELD));
    map_->remove_sent_data(rat);
    monsters.remove(rat->id);
  }
  Monster* rat = monster(RAT, 11, 11, 50);
  rat->set_resistance(MT_PARALYSE, 100);
  ann_->set_health(HN_POLYMORPHED, 0);
  lines(0);
  EXPECT_TRUE(spell_paralyse("harm", ann_, rat, false, 11, 11, "5"));
  EXPECT_TRUE(has_line(lines(0), "M Harm failed."));
  ann_->set_health(HN_POLYMORPHED, 10);
  EXPECT_FALSE(spell_paralyse("harm", ann_, rat, false, 11, 11, "5"));
}

// Turning undead at level 10 on magic resistance 80: six ten-sided dice never reach 81, so
// the damage is a draw below 5.
TEST_F(ControlSpells, TurnDamageBelowTheResistance) {
  Monster* bones = monster(RAT, 11, 11, 500);
  bones->undead_flag = true;
  bones->magic_resistance = 80;
  ann_->lvl = 10;
  for (int i = 0; i < 50; ++i) {
    const int d = get_turn_damage(ann_, bones);
    EXPECT_GE(d, 0);
    EXPECT_LT(d, 5);
  }
  bones->magic_resistance = 0;
  bool destroyed = false;
  for (int i = 0; i < 50; ++i) destroyed = destroyed || get_turn_damage(ann_, bones) == 500;
  EXPECT_TRUE(destroyed) << "beaten resistance: sometimes the whole maximum";
  bones->undead_flag = false;
  EXPECT_EQ(0, get_turn_damage(ann_, bones));
}

// Banish ends summoned evil only: a permanent monster (-1) stays.
TEST_F(ControlSpells, BanishSparesPermanentMonsters) {
  Monster* summoned = monster(RAT, 11, 11, 50);
  summoned->time_alive = 20;
  Monster* permanent = monster(RAT, 12, 10, 50);
  ASSERT_EQ(-1, permanent->time_alive);
  EXPECT_FALSE(spell_banish("harm", ann_, nullptr, false, 0, 0, ""));
  EXPECT_EQ(0, summoned->time_alive);
  EXPECT_EQ(-1, permanent->time_alive);
}

// Mass confusion: a monster whose resistance is beaten stays confused until cleared and
// forgets its target; the caster's own side is spared.
TEST_F(ControlSpells, MassConfuse) {
  Monster* rat = monster(RAT, 12, 12, 50);
  rat->target_id = 0;
  Monster* watch = monster(WATCH, 9, 9, 50);
  EXPECT_FALSE(spell_mass_confuse("harm", ann_, nullptr, false, 0, 0, ""));
  EXPECT_NE(0, rat->get_health(HN_CONFUSED));
  EXPECT_EQ(-1, rat->target_id);
  EXPECT_EQ("Ann", rat->owner_name);
  EXPECT_EQ(0, watch->get_health(HN_CONFUSED)) << "a good creature is on a player's side";
}

}  // namespace
}  // namespace combattest
