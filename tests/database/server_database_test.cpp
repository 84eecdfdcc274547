// The real drelsv with a database: pointed at it by its settings, working it from its
// timers, and running on when there is none or it goes away.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/clock.h"
#include "platform/sockets.h"
#include "tests/common/free_port.h"
#include "tests/database/server_with_database.h"

namespace {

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

// Neither its own database nor a password for another (private_database=0, no
// db_password): the server runs without a database, says so once and tries none, not even
// the database port of this machine.
TEST_F(ServerWithDatabase, NoPasswordAndNoPrivateDatabaseIsNoDatabase) {
  const int listener = platform::open_tcp_socket();
  ASSERT_EQ(0, platform::bind_ipv4(listener, "127.0.0.1", 0));
  ASSERT_EQ(0, platform::listen_on(listener, 4));
  ASSERT_TRUE(platform::set_nonblocking(listener));
  server.set_setting("db_port", std::to_string(platform::local_port(listener)));
  server.set_setting("private_database", "0");
  server.remove_setting("db_password");
  ASSERT_TRUE(server.start_listening()) << server.log();
  // Said before "starting!", where a try would have been made first.
  EXPECT_EQ(1, log_count("Failed to connect to database: Error: none is set (private_database=0 and no db_password"))
      << server.log();
  std::string peer;
  const int tried = platform::accept_connection(listener, peer);
  EXPECT_LT(tried, 0) << "the server tried a database";
  if (tried >= 0) platform::close_socket(tried);
  platform::close_socket(listener);
  TestClient anna;
  ASSERT_TRUE(enter(anna, new_warrior("tester1", "tester1-pw", "Anna")));
  anna.send("T /ignore");
  EXPECT_TRUE(wait_for_line(anna, "M Not available on this server.")) << server.log();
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
