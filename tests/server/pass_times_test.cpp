// The run's figures of the passes' processor time: median, 99th percentile and longest.
#include "server/pass_times.h"

#include <gtest/gtest.h>

namespace {

TEST(PassTimes, PercentilesOfTheRecordedPasses) {
  PassTimes none;
  EXPECT_EQ(0, none.percentile_us(0.5));
  EXPECT_EQ(0, none.longest_us());

  // 98 short passes of 195 us, one of 4 ms and one of 250 ms (beyond the histogram).
  PassTimes run;
  for (int i = 0; i < 98; ++i) run.record(195);
  run.record(4000);
  run.record(250000);
  EXPECT_EQ(100, run.count());
  struct Case {
    double p;
    int64_t us;
  } cases[] = {{0.0, 200}, {0.5, 200}, {0.98, 200}, {0.99, 4010}, {1.0, 250000}};
  for (const Case& c : cases) EXPECT_EQ(c.us, run.percentile_us(c.p)) << "p" << c.p;
  EXPECT_EQ(250000, run.longest_us());

  // A step never reports more than the longest pass; a negative reading counts as none.
  PassTimes one;
  one.record(-5);
  one.record(3);
  EXPECT_EQ(3, one.percentile_us(1.0));
  EXPECT_EQ(3, one.percentile_us(0.5));
}

}  // namespace
