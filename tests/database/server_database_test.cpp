// The real drelsv with a database: pointed at it by its settings, working it from its
// timers, and running on when there is none or it goes away.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/clock.h"
#include "tests/common/free_port.h"
#include "tests/database/database_fixture.h"
#include "tests/server/server_harness.h"

namespace {

class ServerWithDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_mariadb().running()) << test_mariadb().error();
    ASSERT_TRUE(test_mariadb().empty_tables()) << test_mariadb().error();
    for (const auto& [key, value] : test_mariadb().settings()) server.set_setting(key, value);
    server.set_setting("server_id", "T1");
  }
  // Waits until the query gives the value; false at the deadline.
  static bool wait_for_value(const std::string& sql, const std::string& value) {
    const int64_t deadline = platform::now_ms() + 5000;
    while (test_mariadb().value(sql) != value) {
      if (platform::now_ms() >= deadline) return false;
      platform::sleep_ms(20);
    }
    return true;
  }
  int log_count(const std::string& part) const { return count_lines_holding(server.log(), part); }

  ServerHarness server;
};

// The minute's bonus check counts the bonus down in the database from the first minute on.
TEST_F(ServerWithDatabase, TheServerRunsTheHappyHourOfItsServerId) {
  ASSERT_TRUE(test_mariadb().exec("insert into bonus (bonusValue, bonusOwner, bonusMinutesLeft, bonusServer) "
                                  "values ('2', 'Tester', 2, 'T1')"));
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_TRUE(server.wait_for_log("PAID XP BONUS: val=2.000000 timeleft=2, owner=Tester", 30000)) << server.log();
  EXPECT_TRUE(wait_for_value("select bonusMinutesLeft from bonus", "1"));
  EXPECT_EQ(0, log_count("Failed to connect"));
  EXPECT_EQ(0, server.stop(SIGTERM));
}

TEST_F(ServerWithDatabase, WithoutADatabaseTheServerRunsOnAndSaysSoOnce) {
  server.set_setting("db_port", std::to_string(free_loopback_port()));
  ASSERT_TRUE(server.start_listening()) << server.log();
  platform::sleep_ms(3000);  // the chat pull runs every second
  EXPECT_TRUE(server.running());
  EXPECT_EQ(1, log_count("Failed to connect to database: Error: ")) << server.log();
  EXPECT_EQ(0, log_count("Lost the connection"));
  EXPECT_EQ(0, server.stop(SIGTERM));
}

TEST_F(ServerWithDatabase, ADatabaseStoppedMidGameIsLoggedOnceAndTheServerRunsOn) {
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(test_mariadb().stop());
  EXPECT_TRUE(server.wait_for_log("Lost the connection to the database", 10000)) << server.log();
  platform::sleep_ms(3000);
  const bool restarted = test_mariadb().restart();
  EXPECT_TRUE(server.running());
  EXPECT_EQ(1, log_count("Lost the connection to the database")) << server.log();
  EXPECT_EQ(0, log_count("Database error"));
  EXPECT_EQ(0, server.stop(SIGTERM));
  ASSERT_TRUE(restarted) << test_mariadb().error();
}

}  // namespace
