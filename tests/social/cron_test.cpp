// The timed jobs on their own: the list fields, the file's lines, which jobs are due by
// the game clock and by the machine's, and a real minute that runs its jobs only once.
#include "social/cron.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "tests/common/data/game_dir.h"

namespace {

TEST(CronFields, OnlyPlainIntegersAreTaken) {
  // Each comma-separated piece is judged alone, so a bad one is dropped and its neighbours stay:
  // "+3, 4,-2" loses "+3" to its plus sign and " 4" to its leading blank, and keeps -2. A leading
  // zero, as in "05", or a number too big for an int is dropped too, while double quotes around a
  // number are ignored.
  const struct {
    const char* field;
    std::vector<int> values;
  } cases[] = {
      {"5", {5}},      {"05", {}},      {"1,2,x", {1, 2}}, {"\"7\"", {7}}, {"\"", {}},
      {"*", {}},       {"", {}},        {"+3, 4,-2", {-2}}, {"99999999999", {}}, {"0,10,59", {0, 10, 59}},
  };
  for (const auto& c : cases) {
    std::vector<int> out;
    Cron::parse_field(out, c.field);
    EXPECT_EQ(c.values, out) << c.field;
  }
  // An empty list matches every value. That is how "*" works: it parses to no values at all.
  EXPECT_TRUE(Cron::matches({}, 3));
  EXPECT_TRUE(Cron::matches({1, 3}, 3));
  EXPECT_FALSE(Cron::matches({1, 2}, 3));
}

TEST(CronFile, LinesOfSevenTabbedFieldsWithAFunction) {
  Cron table;
  // The result counts the lines that became jobs: the first E, the first R despite its extra
  // fields, and x. Blanks around a line are trimmed, and an empty field counts like "*".
  EXPECT_EQ(3, table.load_text("# comment\n"
                               "\n"
                               "  E\t0\t6\t\t\t\ttown_crier  \n"
                               "R\t*\t*\t*\t1\t*\tfebruary_job\textra\tfields\n"
                               "r\t1\t2\t3\t4\t5\t\n"  // no function
                               "R\t1\t2\t3\t4\tshort\n"
                               "x\t*\t*\t*\t*\t*\ttown_crier\n"));
  ASSERT_EQ(3u, table.jobs().size());
  EXPECT_EQ('E', table.jobs()[0].kind);
  EXPECT_EQ("town_crier", table.jobs()[0].function);
  EXPECT_EQ(std::vector<int>{0}, table.jobs()[0].minutes);
  EXPECT_EQ(std::vector<int>{6}, table.jobs()[0].hours);
  EXPECT_EQ('R', table.jobs()[1].kind);
  // The month is the fifth field, after kind, minute, hour and day.
  EXPECT_EQ(std::vector<int>{1}, table.jobs()[1].months);
  EXPECT_EQ('E', table.jobs()[2].kind);  // any other letter: the game clock
}

TEST(CronFile, AMissingFileKeepsTheTable) {
  GameDir dir;
  Cron table;
  table.load_text("E\t0\t6\t*\t*\t*\ttown_crier\n");
  EXPECT_EQ(0, table.load());
  EXPECT_EQ(1u, table.jobs().size());
  std::filesystem::create_directories("sdat");
  dir.put("sdat/cron.txt", "R\t*\t*\t*\t*\t*\tbell\nR\t*\t*\t*\t*\t*\tbell\n");
  // A successful load replaces the table: had the new lines been appended, job 0 would still be
  // town_crier.
  EXPECT_EQ(2, table.load());
  EXPECT_EQ("bell", table.jobs()[0].function);
}

TEST(CronDue, TheGameClocksJobRunsOnceADayAtSix) {
  Cron table;
  table.load_text("E\t0\t6\t*\t*\t*\ttown_crier\nR\t*\t*\t*\t*\t*\tbell\n");
  std::vector<int> due_at;
  for (int minute = 0; minute < 1440; ++minute)
    for (const CronJob* job : table.due_jobs('E', minute / 60, minute % 60, 3, LocalTime{}))
      if (job->function == "town_crier") due_at.push_back(minute);
  // 360 is 6 * 60 + 0, the only minute of the 1440 at which both hour and minute match.
  EXPECT_EQ(std::vector<int>{360}, due_at);
}

TEST(CronDue, RealClockJobsByMonthAndEveryMinute) {
  Cron table;
  table.load_text("R\t*\t*\t*\t1\t*\tfebruary\nR\t*\t*\t*\t*\t*\tbell\nR\t*\t*\t*\t*\t*\tbell\n"
                  "E\t*\t*\t*\t*\t*\tgame\n");
  LocalTime february;
  // Months count from zero, so the 1 in the job's line means February.
  february.month = 1;
  LocalTime march;
  march.month = 2;
  // The E line is all stars, so only its kind keeps it out of both lists.
  const auto names = [&](const LocalTime& t) {
    std::vector<std::string> out;
    for (const CronJob* job : table.due_jobs('R', 0, 0, 0, t)) out.push_back(job->function);
    return out;
  };
  // Two lines of one function both run.
  EXPECT_EQ((std::vector<std::string>{"february", "bell", "bell"}), names(february));
  EXPECT_EQ((std::vector<std::string>{"bell", "bell"}), names(march));
}

TEST(CronDue, AStalledPassRunsARealMinutesJobsOnce) {
  GameDir dir;
  Cron table;
  table.load_text("R\t*\t*\t*\t*\t*\tbell\n");
  // 2026-02-10 12:00:01 UTC, then the seconds a stalled pass makes up: the timer asks
  // twice within one minute of the clock, and once more in the next.
  const int64_t start = 1770724801;
  // The log is read afresh and counted from its start, so the totals add up over the passes.
  const auto count_runs = [&] {
    const std::string log = dir.log();
    size_t n = 0;
    for (size_t at = log.find("running cron script IRL TIME [bell]"); at != std::string::npos;
         at = log.find("running cron script IRL TIME [bell]", at + 1))
      ++n;
    return n;
  };
  platform::set_fake_calendar_time(start);
  table.run_due_jobs('R');
  // This is 12:00:51, still the minute that has already run.
  platform::set_fake_calendar_time(start + 50);
  table.run_due_jobs('R');
  EXPECT_EQ(1u, count_runs());
  // At 12:01:11 the minute has changed, so the job is due again.
  platform::set_fake_calendar_time(start + 70);
  table.run_due_jobs('R');
  EXPECT_EQ(2u, count_runs());
  // The fake time is set outside the table and would outlast this test. A failed EXPECT does not
  // return, so this line is still reached.
  platform::clear_fake_calendar_time();
}

}  // namespace
