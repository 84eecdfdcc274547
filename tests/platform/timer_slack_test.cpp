// A timer slack reaches the threads started under it, and the starting thread gets its own back.
#include <gtest/gtest.h>

#include <thread>

#include "platform/timer_slack.h"

namespace {

TEST(TimerSlack, ReachesTheThreadsStartedUnderItAndIsUndoneForTheCaller) {
  const int64_t own = platform::timer_slack_ns();
  constexpr int64_t SLACK_NS = 7000000;
  ASSERT_NE(SLACK_NS, own);
  int64_t started_under = 0, started_after = 0;
  {
    platform::TimerSlackForNewThreads slack(SLACK_NS);
    std::thread([&] { started_under = platform::timer_slack_ns(); }).join();
  }
  std::thread([&] { started_after = platform::timer_slack_ns(); }).join();
  EXPECT_EQ(SLACK_NS, started_under);
  EXPECT_EQ(own, platform::timer_slack_ns()) << "the caller's own slack is back";
  EXPECT_EQ(own, started_after);
}

}  // namespace
