/*
 * Checks the buff and mount tables by loading small tab-separated files and asking the tables
 * about the ids in them. Each test makes its GameDir first, because the loaders open their files
 * relative to the working directory, then puts the file in place and calls load(). The two tables
 * differ on reload: a buff load starts from an empty table, while a mount load merges its lines
 * into what is already there. Ids that no line defines must get neutral answers.
 */
#include <gtest/gtest.h>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "tests/common/data/game_dir.h"

namespace {

TEST(BuffsTest, LoadsDefinitions) {
  GameDir dir;
  dir.put_fixture("buffs.txt");
  Buffs b;
  EXPECT_EQ(b.load(), 6);  // the four-field line is skipped
  EXPECT_FALSE(b.exists(5));
  EXPECT_NE(dir.log().find("dat/buffs.txt line 6 skipped"), std::string::npos);
  EXPECT_EQ(b.get_name(2), "Vigour");
  EXPECT_EQ(b.get_duration(2), 20);
  EXPECT_EQ(b.get_type(2), BUFF_HP);
  EXPECT_TRUE(b.defs.at(2).percent);
  EXPECT_TRUE(b.is_flagged(2));
  EXPECT_FALSE(b.is_flagged(3));  // sixth field 0
  EXPECT_FALSE(b.is_flagged(1));  // no sixth field
  EXPECT_EQ(b.defs.at(4).value, 25);
  EXPECT_FALSE(b.defs.at(4).percent);  // only the last character counts

  EXPECT_EQ(b.get_name(99), "invalid");
  EXPECT_EQ(b.get_type(99), -1);
  EXPECT_EQ(b.get_duration(99), 0);
  EXPECT_FALSE(b.is_flagged(99));
  EXPECT_EQ(b.describe(99), "");

  // A later line with the same id replaces the definition and counts again.
  dir.put("dat/buffs.txt", "1\tA\t1\t4\t1\n1\tB\t2\t5\t2\n");
  EXPECT_EQ(b.load(), 2);
  EXPECT_EQ(b.get_name(1), "B");
  // A reload replaces the table: the ids of the earlier file are gone.
  EXPECT_FALSE(b.exists(2));
  EXPECT_EQ(b.get_type(2), -1);

  // The relative path works because GameDir has made its temporary folder the working directory.
  std::filesystem::remove("dat/buffs.txt");
  EXPECT_EQ(b.load(), 0);
  EXPECT_FALSE(b.exists(1));  // a missing file leaves the table empty
}

TEST(BuffsTest, DescribeUsesStatNamesAndSigns) {
  GameDir dir;
  dir.put_fixture("buffs.txt");
  dir.put_fixture("skills.txt");
  dir.put_fixture("classes.txt");
  dir.put_fixture("races.txt");
  // The stat names are taken over from this setting during the load below, so it must be set
  // first; GameDir puts it back afterwards.
  common_config.set("stats", "strength,dexterity,intelligence");
  ASSERT_EQ(sc.load(), 0);
  Buffs b;
  b.load();
  EXPECT_EQ(b.describe(1), "strength+5");
  EXPECT_EQ(b.describe(2), "hit points+10%");
  EXPECT_EQ(b.describe(3), "mana-5");
  EXPECT_EQ(b.describe(6), "");
}

TEST(BuffsTest, GetSumsActiveBuffsOfOneType) {
  GameDir dir;
  dir.put("dat/buffs.txt",
          "1\tOne\t1\t4\t1%\n"
          "2\tTen\t1\t4\t10%\n"
          "3\tFlat\t1\t4\t7\n"
          "4\tMana\t1\t5\t3\n");
  Buffs b;
  ASSERT_EQ(b.load(), 4);
  // active maps a buff id to the time it has left, where 0 adds nothing and -1 still counts. base
  // is the amount a percentage is taken of; a flat value ignores it.
  struct Case {
    std::map<int, int> active;
    double base;
    int sum;
  } cases[] = {
      {{{1, 5}}, 50, 1},    // 0.5 is raised to 1
      {{{1, 5}}, 250, 3},   // 2.5 rounds half up
      {{{1, 5}}, 0, 0},
      {{{2, 5}}, -3, 0},    // floor(-0.3 + 0.5)
      {{{2, 5}}, -30, -3},
      {{{3, 0}}, 100, 0},   // spent
      {{{3, -1}}, 100, 7},  // no end
      {{{1, 2}, {2, 3}, {3, 4}, {4, 9}, {99, 1}}, 100, 1 + 10 + 7},
  };
  // In the last case 1% and 10% of 100 give 1 and 10 and the flat buff adds 7. The mana buff 4 has
  // another type and id 99 is undefined, so the sum is 18.
  for (const Case& c : cases) EXPECT_EQ(b.get(c.active, BUFF_HP, c.base), c.sum) << c.base;
  EXPECT_FALSE(b.exists(99));  // unknown ids are not added
  EXPECT_EQ(b.get({{4, 1}}, BUFF_MANA, 0), 3);
}

TEST(MountsTest, LoadsAndAnswers) {
  GameDir dir;
  dir.put_fixture("mounts.txt");
  Mounts m;
  EXPECT_EQ(m.load(), 4);
  EXPECT_EQ(m.get_mount(4), nullptr);  // seven fields
  EXPECT_NE(dir.log().find("dat/mounts.txt line 5 skipped"), std::string::npos);

  const Mount* horse = m.get_mount(1);
  ASSERT_NE(horse, nullptr);
  EXPECT_EQ(horse->name, "Horse");
  EXPECT_EQ(horse->object_code, 0x1a0);
  EXPECT_EQ(horse->sound, "");
  EXPECT_TRUE(m.is_high_seas(1));   // y
  EXPECT_FALSE(m.is_high_seas(2));  // yes
  EXPECT_FALSE(m.is_high_seas(3));  // empty
  EXPECT_TRUE(m.is_high_seas(5));   // Y
  EXPECT_EQ(m.get_mount(2)->sound, "splash.wav");
  EXPECT_EQ(m.get_mount(3)->sound, "");
  EXPECT_EQ(m.get_mount_type(2), MOUNT_WATER);
  EXPECT_EQ(m.get_mount_speed(1), 5);

  // These four directions give a code one above the other one; every value outside them, even 0, 9
  // and -1, falls back to the lower code.
  for (int dir_code : {1, 2, 3, 4})  // north to south-east
    EXPECT_EQ(m.get_mount_code(1, dir_code), 0x2a1) << dir_code;
  for (int dir_code : {0, 5, 6, 7, 8, 9, -1})
    EXPECT_EQ(m.get_mount_code(1, dir_code), 0x2a0) << dir_code;

  EXPECT_EQ(m.get_mount(77), nullptr);
  EXPECT_EQ(m.get_mount_code(77, 1), 0);
  EXPECT_EQ(m.get_mount_speed(77), 0);
  EXPECT_FALSE(m.is_high_seas(77));
  EXPECT_EQ(m.get_mount_type(77), 0);
  EXPECT_EQ(m.get_mount(100000), nullptr);
}

TEST(MountsTest, ReloadAddsWithoutEmptying) {
  GameDir dir;
  dir.put_fixture("mounts.txt");
  Mounts m;
  m.load();
  dir.put("dat/mounts.txt", "9\tCamel\t1\t4\tl\tn\t2\t3\n1\tPony\t1\t4\tl\tn\t2\t3\n");
  // The result counts the lines taken from this file, not the mounts held: the table now has five,
  // ids 1, 2, 3, 5 and 9.
  EXPECT_EQ(m.load(), 2);
  EXPECT_EQ(m.get_mount(9)->name, "Camel");
  EXPECT_EQ(m.get_mount(1)->name, "Pony");
  EXPECT_EQ(m.get_mount(2)->name, "Boat");  // kept from the first load
  std::filesystem::remove("dat/mounts.txt");
  EXPECT_EQ(m.load(), 0);
  EXPECT_NE(m.get_mount(9), nullptr);
}

}  // namespace
