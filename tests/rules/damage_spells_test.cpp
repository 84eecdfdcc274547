// The spells that strike one creature: the magic attacks and where they are shown, the
// drains, the mana burn, and the curses without damage.
#include <gtest/gtest.h>

#include <string>

#include "common/event_types.h"
#include "rules/damage_spells.h"
#include "tests/rules/spell_fixture.h"

namespace combattest {
namespace {

class DamageSpells : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    ann_ = &caster(0, "Ann", 10, 10, CLASS_MAGE, HARM);
    lines(0);
  }
  // The magic event line of the level, from the caster's point of view.
  static std::string event(int id, int x, int y, int type, int subtype, int tx = -1, int ty = -1) {
    return "E " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(type) +
           " " + std::to_string(subtype) + " " + std::to_string(tx) + " " + std::to_string(ty) + " " +
           std::to_string(LEVEL);
  }
  Player* ann_ = nullptr;
};

// The magic attacks: which need sight of the target, what they show and when. A wall
// between caster and target stops all but the aimed bolt, silently and for free.
TEST_F(DamageSpells, SightAndEvents) {
  for (int y = 8; y <= 12; ++y) map_->set_tile(12, y, T_WALL);
  const struct {
    const char* name;
    SpellRoutine routine;
    bool behind_wall;
    bool took_place;
    std::string shown;  // "" when nothing is shown
  } cases[] = {
      {"harm in sight", spell_harm, false, true, event(0, 11, 13, EVENT_MAGIC, HARM)},
      {"harm behind a wall", spell_harm, true, false, ""},
      {"zap in sight", ability_zap, false, true, event(0, 10, 10, EVENT_MAGIC, HARM, 11, 13)},
      {"zap behind a wall", ability_zap, true, false, ""},
      {"aimed bolt behind a wall", spell_lightning_bolt_autotarget, true, true,
       event(0, 10, 10, EVENT_MAGIC, HARM, 13, 10)},
      {"fireball in sight", spell_fireball, false, true, event(0, 10, 10, EVENT_MISSLE, MISSLE_FIREBALL, 11, 13)},
      {"fireball behind a wall", spell_fireball, true, false, ""},
      {"vampyric touch behind a wall", spell_vampyric_attack, true, false, ""},
      {"death touch behind a wall", spell_kill, true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Monster* rat = c.behind_wall ? monster(RAT, 13, 10, 500) : monster(RAT, 11, 13, 500);
    EXPECT_EQ(!c.took_place, c.routine("harm", ann_, rat, false, rat->x, rat->y, "5d1"));
    const Lines got = lines(0);
    if (c.shown.empty()) {
      EXPECT_TRUE(got.empty()) << ::testing::PrintToString(got);
      EXPECT_EQ(500, rat->hp);
    } else {
      EXPECT_TRUE(has_line(got, c.shown)) << ::testing::PrintToString(got);
      EXPECT_LT(rat->hp, 500);
    }
    monsters.remove(rat->id);
  }
}

// From a wand the roll is not scaled, whatever the target's resistance, and the caster's
// stats are averaged; cast for a price the same target's resistance cuts it down.
TEST_F(DamageSpells, AWandIgnoresMagicResistance) {
  Monster* rat = monster(RAT, 11, 10, 500);
  rat->set_magic_resistance(200);
  const int average = (ann_->get_str() + ann_->get_dex() + ann_->get_intel()) / 3;
  spell_harm("harm", ann_, rat, true, 11, 10, "4d1 + intelligence");
  EXPECT_EQ(500 - 4 - average, rat->hp);
  rat->hp = 500;
  spell_harm("harm", ann_, rat, false, 11, 10, "40d1");
  EXPECT_EQ(500 - 10, rat->hp) << "a quarter of 40 at the floor of the scale";
}

// A fireball from a scroll does three quarters; one cast in drake form half as much again.
TEST_F(DamageSpells, FireballStrength) {
  const struct {
    const char* name;
    bool free_cast, drake;
    int damage;
  } cases[] = {
      {"cast", false, false, 11},  // 10, scaled by 1.1 against no resistance
      {"from a scroll", true, false, 7},
      {"in drake form", false, true, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Monster* rat = monster(RAT, 11, 10, 500);
    ann_->set_health(HN_POLYMORPHED, c.drake ? 50 : 0);
    ann_->polymorph_code = c.drake ? 534 : 0;
    EXPECT_FALSE(spell_fireball("harm", ann_, rat, c.free_cast, 11, 10, "10d1"));
    EXPECT_EQ(500 - c.damage, rat->hp);
    monsters.remove(rat->id);
  }
  SMap& other = add_level(40, 40, 8);
  Monster* away = place(other, RAT, 10, 10);
  EXPECT_TRUE(spell_fireball("harm", ann_, away, false, 10, 10, "10d1")) << "a target on another level";
}

// The vampyric touch takes no more than the target has, and gives back half of it; a
// vampire's blood gives nothing.
TEST_F(DamageSpells, VampyricTouch) {
  for (const bool vampire : {false, true}) {
    SCOPED_TRACE(vampire ? "a vampire" : "a rat");
    ann_->hp = 2;
    ASSERT_GE(ann_->get_hp_max(), 3);
    Monster* rat = monster(RAT, 11, 10, 3);
    rat->vampyric = vampire;
    const int id = rat->id;
    EXPECT_FALSE(spell_vampyric_attack("harm", ann_, rat, false, 11, 10, "20d1"));
    EXPECT_EQ(nullptr, get_monster_ptr(id)) << "the 3 hit points were all it had";
    EXPECT_EQ(vampire ? 2 : 3, ann_->hp);
    lines(0);
  }
}

// The death touch fails on the dead and, cast by a player, on good monsters; otherwise it
// strikes and the caster gains a quarter of the damage.
TEST_F(DamageSpells, DeathTouch) {
  Monster* watch = monster(WATCH, 11, 10, 500);
  EXPECT_TRUE(spell_kill("harm", ann_, watch, false, 11, 10, "20d1"));
  EXPECT_TRUE(has_line(lines(0), "M Zev Evid failed!"));
  EXPECT_EQ(500, watch->hp);
  Monster* rat = monster(RAT, 11, 11, 500);
  rat->hp = 0;
  EXPECT_TRUE(spell_kill("harm", ann_, rat, false, 11, 11, "20d1"));
  EXPECT_TRUE(has_line(lines(0), "M Zev Evid failed!"));
  rat->hp = 500;
  ann_->hp = 2;
  ASSERT_GE(ann_->get_hp_max(), 7);
  EXPECT_FALSE(spell_kill("harm", ann_, rat, false, 11, 11, "20d1"));
  EXPECT_EQ(480, rat->hp) << "not scaled";
  EXPECT_EQ(7, ann_->hp);
}

// Mana burn turns part of the target's mana into damage and takes it from the mana too;
// an empty target still takes 1 and keeps 0.
TEST_F(DamageSpells, ManaBurn) {
  Monster* rat = monster(RAT, 11, 10, 500);
  rat->set_mana_max(0);
  EXPECT_FALSE(spell_mana_burn("manaburn", ann_, rat, false, 11, 10, ""));
  EXPECT_EQ(499, rat->hp);
  EXPECT_EQ(0, rat->mana);
  rat->set_mana_max(70);
  EXPECT_FALSE(spell_mana_burn("manaburn", ann_, rat, true, 11, 10, ""));
  EXPECT_EQ(499 - 7, rat->hp) << "a ninth from a scroll";
  EXPECT_EQ(63, rat->mana);
  EXPECT_TRUE(spell_mana_burn("manaburn", ann_, ann_, false, 10, 10, ""));
  EXPECT_TRUE(has_line(lines(0), "M Mana burn failed!"));
}

// A hex from a scroll lasts 2 turns and is never resisted but by immunity; the parameters
// set a cast's length; players must both have chosen to fight.
TEST_F(DamageSpells, Hex) {
  Monster* rat = monster(RAT, 11, 10, 500);
  rat->set_magic_resistance(5000);
  EXPECT_FALSE(spell_hex("hex", ann_, rat, true, 11, 10, ""));
  EXPECT_EQ(2, rat->get_health(HN_HEXED));
  rat->set_magic_resistance(0);
  EXPECT_FALSE(spell_hex("hex", ann_, rat, false, 11, 10, "7"));
  EXPECT_EQ(7, rat->get_health(HN_HEXED));
  rat->set_magic_resistance(9999);
  EXPECT_TRUE(spell_hex("hex", ann_, rat, true, 11, 10, ""));
  EXPECT_TRUE(has_line(lines(0), "O Hex failed!"));
  Player& bea = player(1, "Bea", 12, 12);
  EXPECT_TRUE(spell_hex("hex", ann_, &bea, false, 12, 12, ""));
  EXPECT_TRUE(has_line(lines(0), "M Both you and your target must have elected to enter PvP combat for you to do that!"));
  EXPECT_EQ(0, bea.get_health(HN_HEXED));
}

// A soul trap binds a living monster that is not good; on anything else it fails.
TEST_F(DamageSpells, SoulTrap) {
  Monster* rat = monster(RAT, 11, 10, 500);
  EXPECT_FALSE(spell_soultrap("soultrap", ann_, rat, false, 11, 10, ""));
  EXPECT_EQ(30, rat->soul_trap_timer);
  Monster* watch = monster(WATCH, 12, 10, 500);
  Player& bea = player(1, "Bea", 12, 12);
  for (Sentient* target : {static_cast<Sentient*>(watch), static_cast<Sentient*>(&bea)}) {
    EXPECT_TRUE(spell_soultrap("soultrap", ann_, target, true, 0, 0, ""));
    EXPECT_TRUE(has_line(lines(0), "O Soultrap failed!"));
  }
  EXPECT_TRUE(spell_soultrap("soultrap", ann_, nullptr, false, 0, 0, ""));
  EXPECT_TRUE(lines(0).empty()) << "no target: no word";
}

}  // namespace
}  // namespace combattest
