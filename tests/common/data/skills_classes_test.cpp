/*
 * Checks how the skill, class and race tables are read together and what their lookups answer.
 * SetUp only prepares the settings and the three files; each test calls load() itself, so that it
 * can change a setting or a file first. Classes name their skills, while skills and races name
 * classes by letter, and the loaded tables hold these links as row indexes. An unknown name or
 * index must give a neutral answer such as -1, 0 or an empty string, and a failed load keeps the
 * tables it did not reach.
 */
#include "common/data/skills_classes.h"

#include <gtest/gtest.h>

#include "common/config.h"
#include "tests/common/data/game_dir.h"

namespace {

class SkillsClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common_config.set("stats", "strength,dexterity,intelligence");
    common_config.set("stat_keys", "S,D,,I");
    dir.put_fixture("skills.txt");
    dir.put_fixture("classes.txt");
    dir.put_fixture("races.txt");
  }
  GameDir dir;  // also puts back the shared configuration
  SkillsClasses t;
};

TEST_F(SkillsClassesTest, LoadsSkillsWithDefaultsForMissingColumns) {
  ASSERT_EQ(t.load(), 0);
  ASSERT_EQ(t.max_skills(), 5);  // the one-field line is skipped
  int swords = t.get_skill_nr("Swords");
  EXPECT_EQ(swords, 0);
  EXPECT_EQ(t.get_governing_stat(swords), STAT_STR);
  EXPECT_TRUE(t.is_stat_capped(swords));
  EXPECT_TRUE(t.is_selective_cap_skill(swords));
  EXPECT_EQ(t.get_skill_bump_stat(swords), 2);
  EXPECT_EQ(t.get_linked_skill(swords), 3);
  EXPECT_EQ(t.get_skillname_by_id(0x2b), "Magic");
  EXPECT_EQ(t.get_linked_skill(t.get_skill_nr("Magic")), -1);  // ffffffff

  // This line lacks the later columns. Stats are numbered from 1, so 0 can stand for no stat, but
  // class 0 is a real class (Warrior), so a missing class has to be -1.
  int lock = t.get_skill_nr("Lockpicking");
  EXPECT_EQ(t.get_governing_stat(lock), 0);
  EXPECT_FALSE(t.is_stat_capped(lock));
  EXPECT_FALSE(t.class_can_use_skill(0, lock));
  EXPECT_EQ(t.get_skill_class(lock, false), -1);
  EXPECT_EQ(t.skills[lock].id, 0);
  EXPECT_EQ(t.get_skill_bump_stat(lock), 0);
  EXPECT_EQ(t.get_linked_skill(lock), -1);

  // "wisdom" is no stat; class letter q is no class.
  int shield = t.get_skill_nr("Shield");
  EXPECT_EQ(t.get_governing_stat(shield), 0);
  EXPECT_EQ(t.get_skill_class(shield, false), -1);

  EXPECT_NE(dir.log().find("dat/skills.txt line 8 skipped"), std::string::npos);
}

TEST_F(SkillsClassesTest, ClassesResolveParentsAndSkills) {
  ASSERT_EQ(t.load(), 0);
  ASSERT_EQ(t.max_classes(), 3);  // the four-field class line has no armour grade: skipped
  EXPECT_NE(dir.log().find("dat/classes.txt line 5 skipped"), std::string::npos);
  int warrior = t.get_class_nr("Warrior");
  int knight = t.get_class_nr('k');
  EXPECT_EQ(warrior, 0);
  EXPECT_EQ(knight, 2);
  EXPECT_EQ(t.classes[warrior].text, "Fights with steel.");
  // The list holds skill indexes, and a name that matches no skill leaves no gap or -1 in it.
  EXPECT_EQ(t.classes[warrior].skills, (std::vector<int>{0, 4}));  // Nope is dropped

  EXPECT_TRUE(t.is_base_class(warrior));
  EXPECT_EQ(t.get_parent_class(warrior), -1);
  EXPECT_FALSE(t.is_base_class(knight));
  EXPECT_EQ(t.get_parent_class(knight), warrior);

  int swords = t.get_skill_nr("Swords");
  int riding = t.get_skill_nr("Riding");
  EXPECT_EQ(t.get_skill_class(swords, true), warrior);  // a base class answers itself
  // The second argument asks for the base class in place of the owning one: Riding belongs to
  // knight (2), whose parent is warrior (0), so false gives 2 and true gives 0.
  EXPECT_EQ(t.get_skill_class(riding, false), knight);
  EXPECT_EQ(t.get_skill_class(riding, true), warrior);

  EXPECT_EQ(t.get_mana_type_string(warrior), "rage");
  EXPECT_EQ(t.get_mana_type_string(t.get_class_nr('m')), "mana");
  EXPECT_EQ(t.get_mana_type_string(knight), "energy");
  EXPECT_EQ(t.get_short_classname(knight), 'k');

  EXPECT_TRUE(t.class_can_use_skill(warrior, swords));
  EXPECT_TRUE(t.class_can_use_skill(knight, t.get_skill_nr("Magic")));  // all classes
  // A class does not inherit its parent's skills here: Swords belongs to warrior, and knight is
  // refused although warrior is its parent.
  EXPECT_FALSE(t.class_can_use_skill(knight, swords));
  EXPECT_FALSE(t.class_can_use_skill(warrior, 99));
}

TEST_F(SkillsClassesTest, ArmourGrades) {
  ASSERT_EQ(t.load(), 0);
  // A class wears its own grade and the lighter ones, with h above m above l. Grades a and u are
  // open even to the light-armoured mage, but an index that is no class is refused for them too.
  struct Case {
    int16_t cls;
    char grade;
    bool ok;
  } cases[] = {
      {0, 'h', true},  {0, 'm', true},  {0, 'l', true},   // warrior: heavy
      {2, 'h', false}, {2, 'm', true},  {2, 'l', true},   // knight: medium
      {1, 'h', false}, {1, 'm', false}, {1, 'l', true},   // mage: light
      {1, 'a', true},  {1, 'u', true},  {5, 'u', false},  {-1, 'a', false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.class_can_wear_grade(c.cls, c.grade), c.ok) << c.cls << " " << c.grade;
}

TEST_F(SkillsClassesTest, RacesAndTheirNeutralValues) {
  ASSERT_EQ(t.load(), 0);
  ASSERT_EQ(t.max_races(), 2);
  const race_struct* human = t.get_race(0);
  ASSERT_NE(human, nullptr);
  EXPECT_EQ(human->classes, (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(human->strength_percent, 120);
  EXPECT_EQ(human->reserved_percent, 70);
  EXPECT_EQ(human->to_hit_percent, 105);
  EXPECT_EQ(human->ac_percent, 95);
  EXPECT_FLOAT_EQ(t.get_race_damage_mult(0), 1.2f);
  EXPECT_FLOAT_EQ(t.get_race_rage_mult(0), 2.0f);
  EXPECT_EQ(human->male_tiles, (std::vector<int>{0x1a, 0x2b}));
  EXPECT_EQ(human->female_tiles, (std::vector<int>{0x3c}));
  EXPECT_EQ(human->text, "A human.");
  EXPECT_TRUE(t.get_race_key(0));  // lower-case y counts

  // No class letter matches: class 0 only. No avatars: empty lists and warnings.
  const race_struct* orc = t.get_race(1);
  ASSERT_NE(orc, nullptr);
  EXPECT_EQ(orc->classes, (std::vector<int16_t>{0}));
  EXPECT_TRUE(t.race_can_be_class(1, 0));
  EXPECT_FALSE(t.race_can_be_class(1, 1));
  EXPECT_FALSE(t.get_race_key(1));
  EXPECT_TRUE(orc->male_tiles.empty());
  EXPECT_TRUE(orc->female_tiles.empty());
  EXPECT_EQ(orc->text, "Brutes");
  std::string log = dir.log();
  EXPECT_NE(log.find("WARNING: races [Orc] has no male tiles! expect crashing!"), std::string::npos);
  EXPECT_NE(log.find("WARNING: races [Orc] has no female tiles! expect crashing!"), std::string::npos);

  EXPECT_EQ(t.get_race(2), nullptr);
  EXPECT_EQ(t.get_race(-1), nullptr);
  // An unknown race gives the factor 1.0, which leaves whatever is multiplied by it unchanged.
  EXPECT_FLOAT_EQ(t.get_race_regen_mult(7), 1.0f);
  EXPECT_EQ(t.get_racename(7), "");
  EXPECT_FALSE(t.race_can_be_class(7, 0));
}

TEST_F(SkillsClassesTest, LookupsOutOfRangeAndCaseSensitive) {
  ASSERT_EQ(t.load(), 0);
  EXPECT_EQ(t.get_skill_nr("magic"), -1);
  EXPECT_EQ(t.get_class_nr("warrior"), -1);
  EXPECT_EQ(t.get_skillname(-1), "");
  EXPECT_EQ(t.get_skillname(100), "");
  EXPECT_EQ(t.get_classname(3), "");
  EXPECT_EQ(t.get_mana_type(-1), 0);
  // An index without a class counts as a base class, so a true answer does not prove that the
  // class exists.
  EXPECT_TRUE(t.is_base_class(40));
  EXPECT_EQ(t.get_skill_class(-3, true), -1);

  EXPECT_EQ(t.get_stat_num("dexterity"), 2);
  EXPECT_EQ(t.get_stat_num("Dexterity"), 0);
  EXPECT_EQ(t.get_stat_name(3), "intelligence");
  EXPECT_EQ(t.get_short_stat_name(3), "int");
  // With three stats the valid numbers are 1 to 3, so 0 and 4 are the nearest ones outside.
  EXPECT_EQ(t.get_stat_name(0), "");
  EXPECT_EQ(t.get_stat_name(4), "");
  EXPECT_EQ(t.get_stat_key(1), 'S');
  EXPECT_EQ(t.get_stat_key(3), 0);  // empty piece
  EXPECT_EQ(t.get_stat_key(4), 'I');
  EXPECT_EQ(t.get_stat_key(5), 0);
}

TEST_F(SkillsClassesTest, AbsentStatsSettingGivesOneEmptyStat) {
  // Splitting an absent setting still yields one empty piece, which becomes stat number 1. The
  // erase has to come before load(), which is where the names are taken over.
  common_config.erase("stats");
  ASSERT_EQ(t.load(), 0);
  EXPECT_EQ(t.stat_names.size(), 1u);
  EXPECT_EQ(t.get_stat_num(""), 1);
}

TEST_F(SkillsClassesTest, SkillTableStopsAtOneHundred) {
  // The message comes as soon as the table is full, not when a line is turned away: 100 lines log
  // it once, and so do 101.
  for (int total : {100, 101}) {
    std::string text;
    for (int i = 0; i < total; ++i) text += "skill" + std::to_string(i) + "\tx\n";
    dir.put("dat/skills.txt", text);
    // Empties the log so that the message from the pass with 100 lines cannot answer for the pass
    // with 101.
    dir.put("test_log.txt", "");
    ASSERT_EQ(t.load(), 0);
    EXPECT_EQ(t.max_skills(), 100) << total;
    std::string log = dir.log();
    size_t first = log.find("Maximum number of skills (100) reached!!");
    EXPECT_NE(first, std::string::npos) << total;
    EXPECT_EQ(log.find("Maximum number", first + 1), std::string::npos) << total;
  }
}

TEST_F(SkillsClassesTest, MissingFilesKeepWhatWasRead) {
  ASSERT_EQ(t.load(), 0);
  std::filesystem::remove("dat/races.txt");
  // The classes are read before the missing races file ends the load, so the single new class
  // replaces the three old ones even though load() returns 1.
  dir.put("dat/classes.txt", "Rogue\tr\t\te\tl\n");
  EXPECT_EQ(t.load(), 1);
  EXPECT_EQ(t.max_classes(), 1);  // classes were read again
  EXPECT_EQ(t.max_races(), 2);    // races kept

  std::filesystem::remove("dat/skills.txt");
  // Without a skills file load() gives up before it takes over this setting, so strength is still
  // stat 1 afterwards.
  common_config.set("stats", "other");
  EXPECT_EQ(t.load(), 1);
  EXPECT_EQ(t.get_stat_num("strength"), 1);  // nothing changed
  EXPECT_EQ(t.max_skills(), 5);
}

}  // namespace
