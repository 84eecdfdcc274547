/*
 * Checks the game's small rule helpers: dice, map directions, the world clock, names and paths,
 * and the curves for experience, skill and stat gain. Random results are made repeatable by
 * seeding the generator, and dates by setting a fake calendar time. The clock and path helpers
 * take their input from globals, world_time and server_dir_suffix, which the tests assign before
 * each group of checks. Exact values are compared where the rule gives them, and ranges or
 * tolerances elsewhere.
 */
#include "common/utils.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/random.h"
#include "saved_globals.h"

namespace {

// A count or number of sides of zero or less rolls 0, and int_rand gives 0 for a limit of 1 or
// below, which also keeps a zero limit out of the remainder.
TEST(Random, DiceAndRangesFromTheFifteenBitGenerator) {
  SavedGlobals saved;
  platform::seed_random(1234);
  EXPECT_EQ(0, xdy(3, 0));
  EXPECT_EQ(0, xdy(0, 6));
  EXPECT_EQ(0, xdy(-2, 6));
  EXPECT_EQ(0, int_rand(1));
  EXPECT_EQ(0, int_rand(0));
  EXPECT_EQ(0, int_rand(-5));
  // Both ends of 2d6 come up once in 36 rolls on average, so 2000 rolls should show each about 55
  // times. The fixed seed makes the outcome the same on each run.
  bool seen_low = false, seen_high = false;
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(1, xdy(1, 1));
    int d = xdy(2, 6);
    EXPECT_GE(d, 2);
    EXPECT_LE(d, 12);
    seen_low |= d == 2;
    seen_high |= d == 12;
    // A limit above the generator's range does not widen it: a single draw still ends at 32767.
    int r = int_rand(1000000);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 32767);
    int raw = raw_rand();
    EXPECT_GE(raw, 0);
    EXPECT_LE(raw, 32767);
  }
  EXPECT_TRUE(seen_low && seen_high);
  // The dice come from the game's generator, one draw per die. From seed 99 its stream
  // (state * 214013 + 2531011, bits 16..30) begins 361, 23235, 20319, 25409, 14190, 7327:
  // four d20 are 2 + 16 + 20 + 10, then 14190 % 50 and the raw 7327.
  platform::seed_random(99);
  EXPECT_EQ(48, xdy(4, 20));
  EXPECT_EQ(40, int_rand(50));
  EXPECT_EQ(7327, raw_rand());
  // From seed 1234, five rolls of 3d6.
  platform::seed_random(1234);
  // The first three draws are 4068, 213 and 12761; their remainders by 6, plus one, are 1, 4 and
  // 6, which makes 11. Seeding again just before is needed because the draws above moved the
  // stream on.
  for (int expected : {11, 12, 11, 10, 13}) EXPECT_EQ(expected, xdy(3, 6));
}

// Y grows towards the south. Only the signs of the offsets choose the direction, so (4,1) seen
// from (5,5) is north-west although it lies four rows up and one column across.
TEST(Geometry, DirectionsAndDistances) {
  struct Case {
    int x2, y2, dir;
  };
  const Case cases[] = {{5, 5, DIR_NONE},      {5, 4, DIR_NORTH},     {6, 4, DIR_NORTHEAST},
                        {6, 5, DIR_EAST},      {9, 9, DIR_SOUTHEAST}, {5, 6, DIR_SOUTH},
                        {4, 6, DIR_SOUTHWEST}, {0, 5, DIR_WEST},      {4, 1, DIR_NORTHWEST}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.dir, get_direction(5, 5, c.x2, c.y2)) << c.x2 << "," << c.y2;
    if (c.dir == DIR_NONE) continue;
    // One step in the direction moves by the signs of the offset.
    int x = 5, y = 5;
    step_in_direction(c.dir, x, y);
    EXPECT_EQ(5 + int_sign(c.x2 - 5), x);
    EXPECT_EQ(5 + int_sign(c.y2 - 5), y);
  }
  // Numbers that name no direction leave the point where it was.
  for (int dir : {0, 9, -1, 1000}) {
    int x = 3, y = 4;
    step_in_direction(dir, x, y);
    EXPECT_EQ((Point{3, 4}), (Point{x, y})) << dir;
  }
  int x = 3, y = 4;
  step_in_direction(65536 + DIR_EAST, x, y);  // read as a 16-bit number
  EXPECT_EQ((Point{4, 4}), (Point{x, y}));
  EXPECT_EQ(7, chebyshev_distance(0, 0, 3, -7));
  EXPECT_FLOAT_EQ(5.0f, distance(0, 0, 3, 4));
  EXPECT_FLOAT_EQ(2.5f, float_abs(-2.5f));
  EXPECT_EQ(-1, int_sign(-9));
  EXPECT_EQ(0, int_sign(0));
  EXPECT_TRUE(vector_contains({1, 2, 3}, 2));
  EXPECT_FALSE(vector_contains({}, 2));
  // A nibble is scaled so that 15 is the whole: 3 of 15 is 20 percent.
  EXPECT_FLOAT_EQ(100.0f, nibble_to_percent(15));
  EXPECT_FLOAT_EQ(20.0f, nibble_to_percent(3));
}

// world_time counts minutes of the day, so 5 * 60 + 59 is 5:59, one minute before the shops open.
// They are still open at 1439, which is 23:59. Midnight lasts beyond minute 0: it holds at 4 and
// ends at 5.
TEST(Clock, HoursShopsAndMidnight) {
  SavedGlobals saved;
  world_time = 4;
  EXPECT_TRUE(is_midnight());
  world_time = 5;
  EXPECT_FALSE(is_midnight());
  world_time = 5 * 60 + 59;
  EXPECT_FALSE(shops_open());
  EXPECT_EQ(5, get_hour());
  EXPECT_EQ(59, get_min());
  world_time = 6 * 60;
  EXPECT_TRUE(shops_open());
  world_time = 1439;
  EXPECT_TRUE(shops_open());
  // This date comes from the running clock, so only its shape can be checked.
  EXPECT_TRUE(std::regex_match(today_string(), std::regex(R"(\d{4}-\d\d-\d\d)")));
}

TEST(Clock, TodayIsYearMonthDay) {
  // 1709816709 s after 1970-01-01 00:00 UTC: 19789 days (54 years with 13 leap days, then
  // 31 + 29 + 6 days of 2024) and 13:05:09, that is 7 March 2024.
  FixedCalendarTime at(1709816709);
  EXPECT_EQ("2024-03-07", today_string());
  // The last second of a year and the first of the next (1704067200 is 2024-01-01 00:00).
  platform::set_fake_calendar_time(1704067199);
  // These two moments are one second apart, so a time zone shift of even an hour would put both in
  // the same year.
  EXPECT_EQ("2023-12-31", today_string());
  platform::set_fake_calendar_time(1704067200);
  EXPECT_EQ("2024-01-01", today_string());
}

// An unknown mana letter gives empty text, not null. Name cleaning drops spaces, punctuation and
// bytes above ASCII, and falls back to "Unnamed" when nothing is left. The folder suffix goes
// between the folder name and the slash.
TEST(Names, VowelsManaSanitiseAndPaths) {
  SavedGlobals saved;
  EXPECT_TRUE(is_vowel('a'));
  EXPECT_TRUE(is_vowel('U'));
  EXPECT_FALSE(is_vowel('y'));
  EXPECT_STREQ("energy", mana_type_name('e'));
  EXPECT_STREQ("mana", mana_type_name('m'));
  EXPECT_STREQ("rage", mana_type_name('r'));
  EXPECT_STREQ("", mana_type_name('x'));
  EXPECT_EQ("OldToms", sanitise_name("Old Tom's"));
  EXPECT_EQ("Unnamed", sanitise_name("???"));
  EXPECT_EQ("Unnamed", sanitise_name("\xe9\xe9"));
  EXPECT_EQ("etc/vars.txt", get_server_dir_path("etc", "vars.txt"));
  server_dir_suffix = "2";
  std::string first = get_server_dir_path("etc", "vars.txt");
  std::string second = get_server_dir_path("smaps", "rlvl001.map");
  EXPECT_EQ("etc2/vars.txt", first);  // each call returns its own text
  EXPECT_EQ("smaps2/rlvl001.map", second);
}

// A negative percent marks a row where only the range from 0 up to but not including 100 is
// checked.
struct XpCase {
  int xp;
  int level;
  float percent;
};

// The first steps grow by a fifth: 200, 240, 288, then 345.6, which puts level 5 at 1073.6, so
// 1073 is still level 4. Within level 2, 320 points are 120 of 240, or 50 percent.
TEST(Curves, ExperienceLevelsAtTheirThresholds) {
  const XpCase cases[] = {
      {0, 1, 0.0f},          {199, 1, 99.5f},       {200, 2, 0.0f},
      {320, 2, 50.0f},       {439, 2, 239 * 100.0f / 240}, {440, 3, 0.0f},
      {727, 3, -1},          {728, 4, 0.0f},        {1073, 4, -1},
      {1074, 5, -1},         {77991, 24, -1},       {77992, 25, 0.0f},
      {92999, 25, -1},       {93000, 26, 0.0f},     {111999, 26, 18999 * 100.0f / 19000},
      {112000, 27, 0.0f},    {134999, 27, -1},      {135000, 28, 0.0f},
  };
  for (const auto& c : cases) {
    int16_t level = 0;
    // A start value outside the valid range makes a call that never sets the percentage fail.
    float percent = -99;
    xp_to_level(c.xp, level, percent);
    EXPECT_EQ(c.level, level) << c.xp;
    if (c.percent >= 0) {
      EXPECT_FLOAT_EQ(c.percent, percent) << c.xp;
    } else {
      EXPECT_GE(percent, 0.0f) << c.xp;
      EXPECT_LT(percent, 100.0f) << c.xp;
    }
  }
  // Level 5 begins at T(5) = 1073.6; progress counts from Ti(5) = 1073 towards T(6) = 1487.
  int16_t level;
  float percent;
  xp_to_level(1074, level, percent);
  EXPECT_FLOAT_EQ(100.0f / 414.0f, percent);
  // High totals keep climbing by 4000 more per level.
  xp_to_level(2000000000, level, percent);
  // From level 26 at 93000 the steps are 19000, 23000 and so on, so n levels more cost 17000n +
  // 2000n². Two thousand million points pay for 995 of them, about level 1021.
  EXPECT_GT(level, 900);
  EXPECT_LT(level, 1100);
}

// Inputs outside a curve's range count as its nearest end: a skill below 1 gains as 1 does, and a
// stat of 5000 as 2000 does. The flag picks a different skill curve, which falls below zero
// between 100 and 105.
TEST(Curves, SkillAndStatGain) {
  EXPECT_FLOAT_EQ(skill_gain_amount(1, false), skill_gain_amount(0.5f, false));
  EXPECT_FLOAT_EQ(0.02f, skill_gain_amount(1, false));
  EXPECT_FLOAT_EQ(0.02f, skill_gain_amount(11, false));
  EXPECT_FLOAT_EQ(0.01f, skill_gain_amount(20, false));
  EXPECT_FLOAT_EQ(0.0002f, skill_gain_amount(110, false));
  EXPECT_FLOAT_EQ(0.0002f, skill_gain_amount(5000, false));
  EXPECT_NEAR(1.2106f, skill_gain_amount(1, true), 1e-4);
  EXPECT_NEAR(0.19f, skill_gain_amount(50, true), 5e-3);
  EXPECT_NEAR(0.011f, skill_gain_amount(100, true), 1e-3);
  EXPECT_LT(skill_gain_amount(105, true), 0.0f);
  EXPECT_FLOAT_EQ(skill_gain_amount(1, true), skill_gain_amount(0.2f, true));
  EXPECT_NEAR(0.1997f, stat_gain_amount(1), 1e-4);
  EXPECT_NEAR(0.0232f, stat_gain_amount(1000), 1e-4);
  EXPECT_NEAR(0.000154f, stat_gain_amount(2000), 1e-6);
  EXPECT_FLOAT_EQ(stat_gain_amount(2000), stat_gain_amount(5000));
  EXPECT_FLOAT_EQ(stat_gain_amount(1), stat_gain_amount(-3));
}

}  // namespace
