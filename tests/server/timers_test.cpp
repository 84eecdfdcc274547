// The server clock, the game clock and the once-a-second timers, driven by a clock the
// test sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/data/instances.h"
#include "common/strings.h"
#include "platform/directory.h"
#include "server/timers.h"
#include "services/game_clock.h"
#include "tests/server/server_clock_fixture.h"
#include "world/creatures/player.h"

namespace {

int ten_minutes(int) { return 10; }

class Timers : public ServerClock {
 protected:
  void SetUp() override {
    ServerClock::SetUp();
    instance_hooks.visitor_minutes = ten_minutes;
    instances.add_visit("Alice", 5, 301);
    vars.set("marker", "1");
  }
  int visit_minutes() const { return instances.visits.at(0).minutes_left; }
};

TEST_F(Timers, ClockCountsSecondsMillisecondsAndTenthsFromTheLoopStart) {
  start_clock = 1000;
  clock_at(4450, 2);
  EXPECT_EQ(3, curr_s);
  EXPECT_EQ(450, curr_ms);
  EXPECT_EQ(14, curr_tenths);
}

// Passes that overrun by up to a minute still run every second's timers, once each and
// in order: over three minutes each job of the minute fires three times.
TEST_F(Timers, EverySecondRunsOnceWhateverTheLengthOfThePasses) {
  const int jumps_ms[] = {1000, 1000, 7000, 13000, 1000, 2000, 30000, 59000, 1000, 3000, 60000, 2000};
  int64_t t = 0;
  for (int jump : jumps_ms) {
    t += jump;
    clock_at(t + 5);
    misc_timers();
  }
  ASSERT_EQ(180000, t);
  EXPECT_EQ(180, last_timer_second);
  EXPECT_EQ(1 + 3, game_time) << "second 20 of each minute";
  EXPECT_EQ(600 + 90, world_time) << "one game minute on each odd second";
  EXPECT_EQ(10 - 3, visit_minutes()) << "second 15 of each minute";
  EXPECT_TRUE(platform::file_exists("etc/whosonline.txt")) << "second 40";
  EXPECT_NE(std::string::npos, slurp("etc/vars.txt").find("marker=1")) << "the world save at second 5";
}

// A stall of up to a minute is made up second by second; after a longer one (a stopped
// process, a suspended machine) each job of the minute runs once, the jump is logged, and
// the timers go on from the current second.
TEST_F(Timers, AStallIsMadeUpForAMinuteAtMost) {
  struct Case {
    int64_t stall_s;
    int seconds_run;   // the level upkeep takes one level a second
    int game_minutes;  // one on each odd second run
    bool jump_logged;
  } cases[] = {
      {1, 1, 1, false},      {59, 59, 30, false},    {60, 60, 30, false},
      {61, 1, 1, true},      {3600, 1, 0, true},     {86400, 1, 0, true},
  };
  levels.size = 5000;  // the upkeep cursor wraps only past every second counted here
  for (const Case& c : cases) {
    // From second 120 of a fresh minute, reached in steps the timers make up in full.
    for (int64_t now_s = 0; now_s < 120; now_s += 40) {
      clock_at(now_s * 1000 + 5);
      misc_timers();
    }
    clock_at(120000 + 5);
    misc_timers();
    std::filesystem::remove(log_file_name);
    const int cursor = unload_cursor, world = world_time, minutes = game_time, visits = visit_minutes();
    clock_at((120 + c.stall_s) * 1000 + 5);
    misc_timers();
    const std::string log = slurp(log_file_name);
    const std::string jump_line = sprintf_to_string("The server clock jumped %d seconds", static_cast<int>(c.stall_s));
    EXPECT_EQ(c.seconds_run, unload_cursor - cursor) << c.stall_s;
    EXPECT_EQ(c.game_minutes, world_time - world) << c.stall_s;
    EXPECT_EQ(120 + c.stall_s, last_timer_second) << c.stall_s;
    EXPECT_EQ(c.jump_logged, log.find(jump_line) != std::string::npos) << c.stall_s << log;
    EXPECT_EQ(log.find("The server clock jumped"), log.rfind("The server clock jumped")) << "one line at most";
    // Each job of the minute once, whatever the length of the stall past a minute.
    if (c.stall_s >= 60) {
      EXPECT_EQ(1, game_time - minutes) << c.stall_s;
      EXPECT_EQ(1, visits - visit_minutes()) << c.stall_s;
    }
    start_game_clock();
    instances.visits.at(0).minutes_left = 10;
  }
}

TEST_F(Timers, NothingRunsTwiceInOneSecond) {
  clock_at(1100);
  misc_timers();
  const int after_first = world_time;
  clock_at(1900);
  misc_timers();
  EXPECT_EQ(after_first, world_time);
  EXPECT_EQ(1, last_timer_second);
}

TEST_F(Timers, TurnBasedClockMovesOnlyWithActions) {
  common_config.set("turn_based", 1);
  clock_at(50000);
  misc_timers();
  EXPECT_EQ(0, curr_s) << "the real clock does not move it";
  EXPECT_EQ(600, world_time);
  advance_clock_second();
  clock_at(50500);
  misc_timers();
  EXPECT_EQ(1, curr_s);
  EXPECT_EQ(601, world_time);
}

TEST(GameClock, MinutesDaysAndTheMoon) {
  struct Case {
    int time, phase, next_time, next_phase;
  } cases[] = {
      {100, 1, 101, 1},
      {1439, 3, 0, 3},  // midnight: a new day, the same moon
      {719, 7, 720, 0},  // noon: the moon moves on, after 7 comes 0
      {719, 2, 720, 3},
  };
  SavedGlobal<int> wt(world_time);
  SavedGlobal<int> mp(moon_phase);
  for (const Case& c : cases) {
    world_time = c.time;
    moon_phase = c.phase;
    step_world_time();
    EXPECT_EQ(c.next_time, world_time) << c.time;
    EXPECT_EQ(c.next_phase, moon_phase) << c.time;
  }
}

// The full moon's night: at midnight players with lycanthropy turn (their level's views
// are refreshed), at dawn (360) the form ends for them and nobody else.
TEST_F(Timers, FullMoonWerewolves) {
  Player& lycan = player_table[0];
  lycan.in_use = true;
  lycan.map_level = 4;
  lycan.set_health(HN_LYCANTHROPY, -1);
  Player& other = player_table[1];
  other.in_use = true;
  other.map_level = 6;
  moon_phase = 4;
  world_time = 1439;
  run_timer_second(1);
  EXPECT_EQ(0, world_time);
  EXPECT_EQ(std::vector<int>{4}, levels.refreshed);

  levels.refreshed.clear();
  lycan.set_health(HN_WEREWOLF_FORM, -1);
  other.set_health(HN_WEREWOLF_FORM, -1);  // a spell's form, not the moon's
  world_time = 359;
  run_timer_second(3);
  EXPECT_EQ(360, world_time);
  EXPECT_EQ(0, lycan.get_health(HN_WEREWOLF_FORM));
  EXPECT_EQ(-1, other.get_health(HN_WEREWOLF_FORM));
  EXPECT_EQ(std::vector<int>{4}, levels.refreshed);
}

TEST_F(Timers, NewMoonMidnightDeletesUnusedRandomLevels) {
  moon_phase = 0;
  world_time = 1439;
  run_timer_second(1);
  EXPECT_EQ(1, levels.random_deletions);
  server_config.set("delete_random_maps_on_new_player", 1);
  world_time = 1439;
  run_timer_second(3);
  EXPECT_EQ(1, levels.random_deletions) << "kept for new players";
}

TEST_F(Timers, WeeklyCleanupOnSundayMidnightUtc) {
  FixedCalendarTime sunday(1767484800);  // Sunday 4 January 2026, 00:00 UTC
  run_timer_second(30);
  EXPECT_NE(std::string::npos, slurp(log_file_name).find("Doing weekly player merchant cleanup."));
}

TEST_F(Timers, NoWeeklyCleanupOnOtherMinutes) {
  FixedCalendarTime sunday_later(1767484800 + 60);
  run_timer_second(30);
  EXPECT_EQ(std::string::npos, slurp(log_file_name).find("weekly"));
}

}  // namespace
