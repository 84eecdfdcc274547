// The state lines the server sends a player about himself, and the equipment line both
// programs read.
#include <gtest/gtest.h>

#include <string>

#include "tests/creatures/creature_fixture.h"

namespace {

using StateLines = CreatureWorld;

// Each piece brings its own leading blank, so repeat(" 0", 3) gives " 0 0 0"; an n of zero or less
// gives an empty string.
std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

TEST_F(StateLines, FreshPlayer) {
  Player p = fresh_player();
  EXPECT_EQ("@" + repeat(" 0", 13) + repeat("n", 18) + " B" + repeat(" 0", 9), p.mk_health_line());
  EXPECT_EQ("#" + repeat(" 0", 15), p.mk_arms_sync());
  // Hit points 25 / 2.8 + 10, mana for intelligence 25, resistance 25^0.95 + 1.
  EXPECT_EQ("H 0 0 0 0 0 1a0 18 0 0 0 18 25 10.0 0 22 25.0 25.0 25.0 500 0 1 0 0 1", p.mk_stats_line(false));
}

TEST_F(StateLines, StatusLine) {
  Player p = fresh_player();
  p.perks[PERK_DUAL_WIELD] = true;
  // The flags follow the last of the thirteen numbers without a blank, and dual wield is the
  // second flag: hence "0ny".
  EXPECT_NE(std::string::npos, p.mk_health_line().find(" 0ny" + repeat("n", 16) + " B"));

  p.light = 3;
  p.ac_bonus = -2;
  p.thaco_bonus = 4;
  p.large = true;
  p.mount_colour = 6;
  p.my_buffs[5] = 30;
  // Set after buff 5 yet expected before it: buffs are written in index order as b2=-1 b5=30.
  // Those at zero are left out, while a negative value is kept.
  p.my_buffs[2] = -1;
  p.cooloffs[CO_DROP] = 1;
  p.cooloffs[CO_WOLF_FORM] = 9;
  p.cooloffs[CO_TRADE] = 8;  // only the first nine travel
  p.health[HN_BLIND] = 7;
  // Health entries end the line as pairs of index and value, without the zero ones: blind is "2 7"
  // and jailed "26 -1".
  p.health[HN_JAILED] = -1;
  EXPECT_EQ("@ 3 -2 0 4 0 0 0 0 0 0 1 0 6ny" + repeat("n", 16) + " b2=-1 b5=30 B 1 0 0 0 0 0 0 0 9 2 7 26 -1",
            p.mk_health_line());
}

TEST_F(StateLines, StatsLine) {
  Player p = fresh_player();
  p.x = 12;
  p.y = 34;
  p.map_level = 5;
  // Written in hexadecimal, as 2b0. At zero, as the last check of this test shows, 1a0 goes out in
  // its place.
  p.tmp_code = 0x2b0;
  p.xp = -5;
  p.direction = DIR_WEST;
  const std::string arena = p.mk_stats_line(true);
  EXPECT_EQ("H 12 34 5 0 1 2b0 18 0 0 0 18 25 10.0 0 22 25.0 25.0 25.0 500 -5 1 0 0 7", arena);
  // The player's own pvp flag has the same effect as the argument true: either one turns the fifth
  // number to 1.
  p.pvp = true;
  EXPECT_EQ(arena, p.mk_stats_line(false));
  p.tmp_code = 0;
  p.pvp = false;
  EXPECT_EQ(0u, p.mk_stats_line(false).find("H 12 34 5 0 0 1a0 "));
}

TEST_F(StateLines, ReadEquipmentLine) {
  Player p = fresh_player();
  // Fifteen places after the "#": weapon first, armour third, hat sixth, the rings eighth and
  // ninth, ammunition last. A named item carries its name after the second dot.
  p.read_arms_sync("# 10 0 31 0 0 30 0 34 34.0.Band_of_Ann 0 0 0 0 0 40");
  EXPECT_TRUE(p.weapon == Item(LONG_SWORD));
  EXPECT_TRUE(p.armour == Item(PLATE_MAIL));
  EXPECT_TRUE(p.hat == Item(LEATHER_CAP));
  EXPECT_TRUE(p.ring1 == Item(GOLD_RING));
  EXPECT_EQ("Band_of_Ann", p.ring2.name);
  EXPECT_TRUE(p.ammo == Item(ARROW));
  Player copy = fresh_player();
  copy.read_arms_sync(p.mk_arms_sync());
  EXPECT_EQ(p.mk_arms_sync(), copy.mk_arms_sync());

  const std::string before = p.mk_arms_sync();
  // One place short: with the "#" it splits into 15 parts instead of 16, and the whole line is
  // refused, leaving the equipment as it was.
  p.read_arms_sync("#" + repeat(" 0", 14));
  EXPECT_EQ(before, p.mk_arms_sync());
  EXPECT_NE(std::string::npos, log_text().find("arms sync split size=15"));
  // The second blank makes an empty part, so "#", the empty one and fifteen zeros count as 17.
  p.read_arms_sync("#  0" + repeat(" 0", 14));  // two blanks in a row
  EXPECT_EQ(before, p.mk_arms_sync());
  EXPECT_NE(std::string::npos, log_text().find("arms sync split size=17"));
}

TEST_F(StateLines, SkillLists) {
  Player p = fresh_player();
  p.skills[SK_SWORDS] = 12.5f;
  p.skills[SK_BOWS] = 3;
  p.skill_bonus[SK_MAGIC] = 1.25f;
  EXPECT_EQ("12.50:0.00:0.00:0.00:0.00:0.00:0.00:3.00:", p.mk_skills_string(false));
  EXPECT_EQ("0.00:1.25:0.00:0.00:0.00:0.00:0.00:0.00:", p.mk_skills_string(true));
  // The number of entries comes from this list and not from the player, whose sword skill is still
  // 12.5.
  sc.skills.clear();
  EXPECT_EQ("", p.mk_skills_string(false));
}

}  // namespace
