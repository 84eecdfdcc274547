// The dungeon master's shutdown, restart and abort through the real server on a driven
// clock: what is announced and logged, the countdown the player timer then runs, and the
// stop at 0 and once the last player has left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/server/clock_shift_control.h"
#include "tests/social/social_server.h"

namespace {

using talk::Lines;

class StaffShutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare_social_world(server_, {false, false});
    ASSERT_TRUE(server_.start_listening()) << server_.log();
  }

  // One more second of server time; the player's round trip lets the loop's timer run.
  // What the player heard meanwhile.
  Lines tick(const std::string& who) {
    EXPECT_TRUE(clock_.advance(1000));
    return players_.heard(who);
  }
  // Ticks until the player hears the line; false when a number of seconds went by first.
  bool tick_until_heard(const std::string& who, const std::string& line, int seconds) {
    for (int i = 0; i < seconds; ++i) {
      const Lines heard = tick(who);
      if (std::find(heard.begin(), heard.end(), line) != heard.end()) return true;
    }
    return false;
  }

  ServerHarness server_;
  ClockShiftControl clock_{server_};
  SocialPlayers players_{server_};
};

TEST_F(StaffShutdown, ACountdownIsAnnouncedBelowTenMinutesAndStopsWhenAborted) {
  players_.enter("Dora", "testdm");
  players_.enter("Bert", "tester2");
  EXPECT_EQ((Lines{"M /rs ", "M Done."}), players_.type("Dora", "/rs"));
  // Ten minutes or more: stored without a word.
  EXPECT_EQ((Lines{"M /shutdown 600"}), players_.type("Dora", "/shutdown 600"));
  EXPECT_EQ(Lines{}, players_.heard("Bert"));
  EXPECT_EQ(std::string::npos, server_.log().find("Shutting down in 600"));

  const std::string announced = "M \x13" "ATTENTION! Server is being restarted for maintenence in 30 seconds! Please log off!";
  EXPECT_EQ((Lines{"M /restart 30", announced}), players_.type("Dora", "/restart 30"));
  EXPECT_EQ((Lines{announced}), players_.heard("Bert"));
  EXPECT_TRUE(server_.wait_for_log("Shutting down in 30 seconds."));
  // The timer's own announcements speak of a restart.
  EXPECT_TRUE(tick_until_heard("Bert", "M \x13Server restart in 20 seconds! Please log off!", 15));

  players_.heard("Dora");
  EXPECT_EQ((Lines{"M /shutdown -1"}), players_.type("Dora", "/shutdown -1"));
  for (int i = 0; i < 25; ++i) EXPECT_EQ(Lines{}, tick("Bert")) << i;
  EXPECT_TRUE(server_.running());

  EXPECT_EQ((Lines{"M /shutdown empty", "M Server will shutdown when there are 0 players online."}),
            players_.type("Dora", "/shutdown empty"));
  EXPECT_TRUE(server_.wait_for_log("Server will shutdown when there are 0 players online."));
  EXPECT_TRUE(server_.running());
  players_.leave_all();
  EXPECT_TRUE(server_.wait_exit().has_value()) << server_.log();
}

TEST_F(StaffShutdown, ZeroStopsTheServerAtTheNextSecondWithoutAWord) {
  players_.enter("Dora", "testdm");
  EXPECT_EQ((Lines{"M /shutdown 0"}), players_.type("Dora", "/shutdown 0"));
  EXPECT_TRUE(clock_.advance(1000));
  EXPECT_TRUE(server_.wait_exit(5000).has_value()) << server_.log();
}

}  // namespace
