#pragma once
// Casting on the combat tests' level: the combat fixture with a small spell table of the
// test's own (written to dat/spells.txt of the test's folder and loaded), the three stats,
// two classes, and the weapon skills the abilities name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "rules/spells.h"
#include "tests/rules/combat_fixture.h"

namespace combattest {

// Skills added after the combat fixture's six.
constexpr int SK_POLEARMS = 6, SK_AXES = 7, SK_SHORTSWORDS = 8, SK_STEALTH = 9, SK_ARCHERY = 10, SK_STAVES = 11,
              SK_MACES = 12;
constexpr int CLASS_MAGE = 0, CLASS_WARRIOR = 1;

// Spell numbers of the test's table.
enum TestSpell {
  HARM = 1,       // necromancy, 12 mana, circle 2, needs a target
  BOLT = 2,       // auto-targeting, may not target players
  FOCUS = 3,      // 30 rage, a function no row has
  SPRINT = 4,     // 20 energy, a function no row has
  QUAKE = 5,      // needs a rock, which it uses up
  ARCANA = 6,     // requires 50% necromancy
  STAFF = 7,      // a staff school, 20 mana
  CLEAVE = 8,     // 30 rage
  SND = 9,        // Slice'N'Dice, swords, 20 energy
  FLURRY = 10,    // "flu", 40 rage
  HEADSHOT = 11,  // archery, 10 energy
  DISARM = 12,
  THUNDERCLAP = 13,
  SWEEP = 14,
  BACKSTAB = 15,
  QP = 16,
  SPRAY = 17,
  CHAIN = 18,
  LINE = 19,
  TAUNT = 20,
};
constexpr int I_ROCK = 0x1f7, I_BOW = 0x1f8, I_ARROW = 0x1f9, I_AXE = 0x1fa, I_DAGGER = 0x1fb, I_STAFF = 0x1fc;

class SpellTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    for (const char* name : {"polearms", "axes", "shortswords", "stealth", "archery", "staves", "maces"}) {
      skill_struct s;
      s.name = name;
      sc.skills.push_back(s);
    }
    sc.stat_names = {"strength", "dexterity", "intelligence"};
    sc.classes.clear();
    for (const auto& [number, letter] : {std::pair<int, char>{CLASS_MAGE, 'm'}, {CLASS_WARRIOR, 'w'}}) {
      class_struct c;
      c.number = static_cast<int16_t>(number);
      c.letter = letter;
      sc.classes.push_back(c);
    }
    common_config.set("skill_SK_STEALTH", SK_STEALTH);
    common_config.set("staff_schools", "staves");
    weapon(I_BOW, "bow", W_BOWS, SK_ARCHERY).ammo_type = I_ARROW;
    weapon(I_AXE, "axe", W_MELEE, SK_AXES);
    weapon(I_DAGGER, "dagger", W_MELEE, SK_SHORTSWORDS);
    weapon(I_STAFF, "staff", W_MAGE, SK_STAVES);
    wl.defs[I_ROCK] = std::make_unique<item_def_struct>(I_ROCK, "rock", ITEM_MISC);
    wl.defs[I_ARROW] = std::make_unique<item_def_struct>(I_ARROW, "arrow", ITEM_AMMO);
    write_spells();
    saved_levels_ = PLAYER_LEVELS;
    PLAYER_LEVELS = false;
  }
  void TearDown() override {
    PLAYER_LEVELS = saved_levels_;
    CombatTest::TearDown();
  }

  // A weapon definition of the fixture: one die of one side, so its blow is predictable.
  static item_def_struct& weapon(int base, const char* name, char type, int skill) {
    wl.defs[base] = std::make_unique<item_def_struct>(base, name, ITEM_WEAPON);
    item_def_struct& w = *wl.defs[base];
    w.weapon_type = type;
    w.skill = skill;
    w.no_dice = w.no_sides = 1;
    return w;
  }

  // The table: id, name, full name, function, requirement, level, circle, classes, cost
  // type, school, skill requirement, cost, cool-off, target, needs target, reagent,
  // parameters, sound, effect, may target players.
  void write_spells() {
    const char* rows[] = {
        "1\tharm\tHarm\tharm\t\t1\t2\tm\tm\tnecromancy\t0\t12\t0\tnone\ty\t0\t2d8 + intelligence /5\t\t0\ty",
        "2\tbolt\tBolt\tlbolta\t\t1\t2\tm\tm\tnecromancy\t0\t10\t0\tautotarget\ty\t0\t2d8\t\t0\tn",
        "3\tfocus\tFocus\tnosuchfunction\t\t1\t0\tw\tr\t-\t0\t30\t0\tnone\tn\t0\t\t\t0\ty",
        "4\tsprint\tSprint\tnosuchfunction\t\t1\t0\tw\te\t-\t0\t20\t0\tnone\tn\t0\t\t\t0\ty",
        "5\tquake\tQuake\tquake\t\t1\t3\tm\tm\tnecromancy\t0\t15\t0\tnone\tn\t1f7\t3d1:2\t\t0\ty",
        "6\tarcana\tArcana\tharm\t\t1\t3\tm\tm\tnecromancy\t50\t10\t0\tnone\ty\t0\t1d1\t\t0\ty",
        "7\tstaffy\tStaffy\tnosuchfunction\t\t1\t1\tm\tm\tstaves\t0\t20\t0\tnone\tn\t0\t\t\t0\ty",
        "8\tcleave\tCleave\tcleave\t\t1\t0\tw\tr\taxes\t0\t30\t0\tnone\ty\t0\t\t\t0\ty",
        "9\tsnd\tSlice and Dice\tsnd\t\t1\t0\tw\te\tswords\t0\t20\t0\tnone\ty\t0\t\t\t0\ty",
        "a\tflu\tFlurry\tflurry\t\t1\t0\tw\tr\taxes\t0\t40\t0\tnone\ty\t0\t\t\t0\ty",
        "b\theadshot\tHeadshot\ths\t\t1\t0\tw\te\tarchery\t0\t10\t0\tnone\ty\t0\t\t\t0\ty",
        "c\tdisarm\tDisarm\tdisarm\t\t1\t0\tw\te\tshortswords\t0\t10\t0\tnone\ty\t0\t\t\t0\ty",
        "d\tclap\tThunderclap\ttc\t\t1\t0\tw\tr\taxes\t0\t30\t0\tnone\ty\t0\t\t\t0\ty",
        "e\tsweep\tWhirlwind\tmeleeaoe\t\t1\t0\tw\tr\taxes\t0\t30\t0\tnone\ty\t0\t\t\t0\ty",
        "f\tbackstab\tBackstab\tbs\t\t1\t0\tw\te\tshortswords\t0\t10\t0\tnone\ty\t0\t\t\t0\ty",
        "10\tqp\tQuivering Palm\tqp\t\t1\t0\tw\te\tunarmed\t0\t10\t0\tnone\ty\t0\t\t\t0\ty",
        "11\tfrost\tFrost Spray\tspray\t\t1\t2\tm\tm\tnecromancy\t0\t10\t0\tdirectional\tn\t0\tF\t\t0\ty",
        "12\tchain\tChain\tlboltch\t\t1\t2\tm\tm\tnecromancy\t0\t10\t0\tnone\ty\t0\t6d1 + strength /1000:3\t\t0\ty",
        "13\tline\tLine\tlboltd\t\t1\t2\tm\tm\tnecromancy\t0\t10\t0\tdirectional\tn\t0\t2d1 + strength /1000\t\t0\ty",
        "14\ttaunt\tTaunt\ttaunt\t\t1\t0\tw\tr\taxes\t0\t10\t0\tnone\ty\t0\t\t\t0\ty",
    };
    std::ofstream out("dat/spells.txt");
    for (const char* row : rows) out << row << "\n";
    out.close();
    spells.load();
    ASSERT_EQ(TAUNT + 1, spells.get_num_spells()) << "the test's spell table did not load";
  }

  // A caster of the class on the level with the spell learned and plenty of every resource.
  Player& caster(int slot, const std::string& name, int x, int y, int cls, int spell) {
    Player& p = player(slot, name, x, y);
    p.cls = static_cast<short>(cls);
    p.learn_spell(spell);
    p.mana = p.rage = p.energy = 100;
    return p;
  }

  static std::string cast_line(int spell, int success) {
    return "M " + std::to_string(spell) + " " + std::to_string(success);
  }
  static std::string cast_line(int spell, int success, int x, int y, int target = -1, int aim = 1000) {
    return cast_line(spell, success) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(target) + " " + std::to_string(aim);
  }

  bool saved_levels_ = false;
};

}  // namespace combattest
