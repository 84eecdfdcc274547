// The monster file: which lines count, what each column fills, the names file written for
// the client, and refused lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "monster_fixture.h"

namespace {

const MonsterBase& rec(int code) { return monsters.bases[static_cast<size_t>(code - FIRST_MONSTER_CODE)]; }

int count_lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

using MonsterFile = MonsterTest;

TEST_F(MonsterFile, WritesOneNameLinePerMonsterInFileOrder) {
  EXPECT_EQ(
      "205\tgiant rat\n206\tcave wolf\n207\tswamp frog\n208\tstone idol\n209\tstone idol twin\n212\tbone knight\n"
      "213\tshade\n210\ttown watch\n215\tdire wolf\n3ff\tlast of the codes\n",
      slurp(dir_.file("dat/mobnames.txt")));
  // Comments, the codes 100 and 400 and the two refused lines leave no record.
  for (int code : {0x20a, 0x220, 0x221}) EXPECT_FALSE(monsters.is_valid_base(code)) << std::hex << code;
  EXPECT_FALSE(monsters.is_valid_base(0x100));
  EXPECT_FALSE(monsters.is_valid_base(0x400));
  EXPECT_TRUE(monsters.is_valid_base(0x3ff));
}

TEST_F(MonsterFile, RefusesShortLinesAndNumbersTheirFieldCannotHoldWithOneLogLineEach) {
  const std::string log = log_text();
  EXPECT_EQ(2, count_lines(log)) << log;
  EXPECT_NE(std::string::npos, log.find(": warning: arg miscount loading monster short_line\n")) << log;
  EXPECT_NE(std::string::npos, log.find(": warning: number out of range loading monster too_far_sighted\n")) << log;
}

TEST_F(MonsterFile, FillsEveryColumn) {
  const MonsterBase& wolf = rec(0x206);
  EXPECT_EQ(0x206, wolf.code);
  EXPECT_EQ("cave wolf", wolf.name);
  EXPECT_EQ('e', wolf.align);
  EXPECT_EQ((std::set<short>{2, 7}), wolf.families);
  EXPECT_EQ(30, wolf.hp);
  EXPECT_EQ(5, wolf.thaco);
  EXPECT_EQ(6, wolf.ac);
  EXPECT_EQ(2, wolf.dice);
  EXPECT_EQ(4, wolf.sides);
  EXPECT_EQ(7, wolf.sight);
  EXPECT_EQ(800, wolf.speed);
  EXPECT_EQ(0x2au, wolf.treasure);
  EXPECT_EQ(6, wolf.morale);
  EXPECT_EQ(25, wolf.xp);
  EXPECT_EQ(3, wolf.family_frequency);
  // "1f3:5,200" in quotes: the first item with chance 5, the second with the default 3.
  ASSERT_EQ(2u, wolf.treasure_items.size());
  EXPECT_EQ(Item(0x1f3), wolf.treasure_items[0].item);
  EXPECT_EQ(5, wolf.treasure_items[0].chance);
  EXPECT_EQ(Item(0x200), wolf.treasure_items[1].item);
  EXPECT_EQ(3, wolf.treasure_items[1].chance);
  EXPECT_EQ(1, wolf.range);
  EXPECT_EQ(1, wolf.summon_slots);
  EXPECT_EQ(4, wolf.intel);
  EXPECT_EQ(20, wolf.tamability);
  EXPECT_EQ('c', wolf.diet);
  EXPECT_EQ(Item(0x536), wolf.fav_food);
  EXPECT_EQ(0x215, wolf.evolves_to);
  EXPECT_TRUE(wolf.spells.empty());

  const MonsterBase& knight = rec(0x212);
  EXPECT_EQ(0xffu, knight.treasure);
  EXPECT_EQ(9000, knight.magic_resistance);
  EXPECT_EQ(20, knight.fire_res);
  EXPECT_EQ(-10, knight.lightning_res);
  EXPECT_EQ(30, knight.cold_res);
  EXPECT_EQ(60, knight.tamability);
  // "zap:harm:nosuchspell": names that are no spell are passed over.
  EXPECT_EQ((std::vector<int>{1, 2}), knight.spells);

  // A favourite food with extension and name; a family column opened by a double quote.
  const MonsterBase& frog = rec(0x207);
  EXPECT_EQ(0xc5u, frog.fav_food.code);
  EXPECT_EQ("Fly", frog.fav_food.name);
  EXPECT_EQ((std::set<short>{2, 0x1a}), frog.families);
  // The two optional columns left out.
  EXPECT_EQ(0, frog.evolves_to);
  EXPECT_TRUE(frog.spells.empty());
}

TEST_F(MonsterFile, FlagsComeFromTheirOwnColumns) {
  struct Case {
    int code;
    bool never_retreat, poisonous, undead, flying, aquatic, immobile, disease, vampyric, lycan, mountain, lava,
        organic;
  } cases[] = {
      {0x205, false, true, false, false, false, false, true, false, false, false, false, true},
      {0x207, false, false, false, false, true, false, false, false, false, false, false, true},
      {0x208, true, false, false, false, false, true, false, false, false, false, false, false},
      {0x212, true, false, true, false, false, false, false, false, false, false, false, false},
      {0x213, false, false, true, true, false, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const MonsterBase& b = rec(c.code);
    SCOPED_TRACE(b.name);
    EXPECT_EQ(c.never_retreat, b.never_retreat);
    EXPECT_EQ(c.poisonous, b.poisonous);
    EXPECT_EQ(c.undead, b.undead);
    EXPECT_EQ(c.flying, b.flying);
    EXPECT_EQ(c.aquatic, b.aquatic);
    EXPECT_EQ(c.immobile, b.immobile);
    EXPECT_EQ(c.disease, b.spreads_disease);
    EXPECT_EQ(c.vampyric, b.vampyric);
    EXPECT_EQ(c.lycan, b.lycanthrope);
    EXPECT_EQ(c.mountain, b.mountain_walk);
    EXPECT_EQ(c.lava, b.lava_walk);
    EXPECT_EQ(c.organic, b.organic);
  }
  // A capital G: good, and always spawns.
  EXPECT_EQ('g', rec(0x210).align);
  EXPECT_TRUE(rec(0x210).always_spawns);
  EXPECT_TRUE(monsters.always_spawns(0x210));
  EXPECT_FALSE(rec(0x206).always_spawns);
}

TEST_F(MonsterFile, ReadsALineLongerThanTheOldBufferWhole) {
  // The spells column of 3ff ends with "heal" well past the 199th character.
  EXPECT_EQ((std::vector<int>{3}), rec(0x3ff).spells);
}

TEST_F(MonsterFile, ALaterLoadReplacesEveryRecordAndFamily) {
  spit(dir_.file("sdat/monsters.txt"),
       "206 0 lone_wolf e 9 30 5 6 2d4 7 800 0 6 25 3 0 1 n n n n n n n n n n n y 1 4 0 0 0 0 20 c 536\r\n"
       "206 0 pack_wolf e 8 30 5 6 2d4 7 800 0 6 25 3 0 1 n n n n n n n n n n n y 1 4 0 0 0 0 20 c 536\r\n");
  ASSERT_EQ(0, monsters.load_bases());
  EXPECT_FALSE(monsters.is_valid_base(0x205));
  EXPECT_EQ("pack wolf", rec(0x206).name);
  // The second line replaced the first, families included; rows run up to the highest family.
  ASSERT_EQ(10u, monsters.family_table.size());
  EXPECT_TRUE(monsters.family_table[9].empty());
  EXPECT_EQ((std::vector<int>{0x206}), monsters.family_table[8]);
  EXPECT_FALSE(monsters.in_family(0x206, 9));
  EXPECT_EQ("206\tlone wolf\n206\tpack wolf\n", slurp(dir_.file("dat/mobnames.txt")));
}

TEST_F(MonsterFile, AMissingFileFailsAndChangesNothing) {
  std::filesystem::remove(dir_.file("sdat/monsters.txt"));
  std::filesystem::remove(dir_.file("dat/mobnames.txt"));
  EXPECT_EQ(1, monsters.load_bases());
  EXPECT_TRUE(monsters.is_valid_base(0x205));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("dat/mobnames.txt")));
}

TEST_F(MonsterFile, LoadsTheSameWhenTheNamesFileCannotBeWritten) {
  std::filesystem::remove_all(dir_.file("dat"));
  EXPECT_EQ(0, monsters.load_bases());
  EXPECT_TRUE(monsters.is_valid_base(0x3ff));
  EXPECT_NE(std::string::npos, log_text().find("could not write dat/mobnames.txt"));
}

// The line reader alone, on the lines that decide whether a line counts.
TEST(MonsterLineReader, ClassifiesLines) {
  const std::string good =
      "2a0 0 x e 1 1 1 1 1d1 1 1 0 0 0 0 0 1 n n n n n n n n n n n y 1 1 0 0 0 0 0 c 0";
  struct Case {
    std::string line;
    MonsterLine expected;
  } cases[] = {
      {good, MonsterLine::Read},
      {"#" + good, MonsterLine::Ignored},
      {"", MonsterLine::Ignored},
      {"1ff" + good.substr(3), MonsterLine::Ignored},
      {"400" + good.substr(3), MonsterLine::Ignored},
      {"1000000200" + good.substr(3), MonsterLine::Ignored},
      {good.substr(0, good.size() - 2), MonsterLine::Miscount},     // no favourite food: 38 columns
      {"2a0 0 x good" + good.substr(9), MonsterLine::Miscount},       // a letter column of two letters
      {"2a0 0 x e 1 1 1 1 1x1" + good.substr(21), MonsterLine::Miscount},  // dice without a 'd'
      {"2a0 0 x e 1 99999999999" + good.substr(13), MonsterLine::OutOfRange},  // beyond the int range
      {"2a0 0 x e 1 1 1 1 40000d1" + good.substr(21), MonsterLine::OutOfRange},
      {"2a0 0 x e 1 1 1 1 1d1 1 1 100000000" + good.substr(27), MonsterLine::OutOfRange},  // treasure past 32 bits
  };
  for (const Case& c : cases) {
    MonsterBase b;
    EXPECT_EQ(c.expected, read_monster_line(c.line, b)) << c.line;
  }
}

}  // namespace
