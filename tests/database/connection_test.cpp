// The connection: a game without a database, a database that goes away while the game runs
// (stopped, or hung), the keep-alive that brings the connection back, and the neutral
// answers of every database operation while there is none.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/clock.h"
#include "server/database/cross_server_chat.h"
#include "server/database/deliveries.h"
#include "services/database/happy_hour.h"
#include "services/database/kills.h"
#include "services/database/script_queries.h"
#include "services/database/subscriptions.h"
#include "tests/common/free_port.h"
#include "tests/database/database_fixture.h"

namespace {

using Lines = std::deque<std::string>;

class Connection : public DatabaseTest {
 protected:
  void add_chat(const std::string& text) {
    ASSERT_TRUE(test_mariadb().exec(
        "insert into chat (chat_to_server_id, chat_from_account, chat_text) values ('T1', 'friend', '" + text + "')"));
  }
  // What the timers and the rules ask of the database during a few seconds of play.
  void play_a_while(Player& p) {
    for (int second = 0; second < 5; ++second) {
      pull_cross_server_chat();
      update_happy_hour();
      p.kills = {{"517::giant_rat", 1}};
      update_kills(0);
      deliveries_send_one(0);
      account_has_subscription("alice");
    }
  }
  // Every database operation gives its neutral answer.
  void expect_neutral_answers() {
    EXPECT_EQ(0, drel_mysql_num_rows("select 1"));
    EXPECT_EQ(0, drel_mysql_query_return_int("select 1"));
    EXPECT_EQ("", drel_mysql_query_return_string("select 'x'"));
    EXPECT_EQ(0, drel_mysql_get_last_insert_id());
    EXPECT_FALSE(account_has_subscription("alice"));
    EXPECT_FALSE(character_has_subscription("Alice"));
    Item item(0x1a5);
    int qty = 9;
    deliveries_check(0, item, qty);
    EXPECT_FALSE(item.isValid());
    EXPECT_EQ(0, qty);
    EXPECT_EQ(0, update_kills(0));
    EXPECT_FLOAT_EQ(1.0f, happy_hour_multiplier);
  }
};

// Started without a database server to talk to: said once at start; the game goes on and
// nothing else about the database is logged, not even by the keep-alive's tries. Once the
// database is there, the keep-alive connects.
TEST_F(Connection, NoDatabaseAtStartIsLoggedOnceAndTheKeepAliveConnectsLater) {
  Player& p = join_account(0, "Alice", "alice");
  add_chat("PD:waiting");
  close_database();
  server_config.set("db_port", free_loopback_port());
  connect_database();
  ASSERT_EQ(nullptr, db);
  play_a_while(p);
  database_keep_alive();
  database_keep_alive();
  expect_neutral_answers();
  EXPECT_EQ(1, log_count("Failed to connect to database: Error: "));
  EXPECT_EQ(0, log_count("Database error"));
  EXPECT_EQ(0, log_count("Lost the connection"));
  EXPECT_EQ(Lines{}, lines(0));

  test_mariadb().configure(server_config);
  database_keep_alive();
  ASSERT_NE(nullptr, db);
  EXPECT_EQ(1, log_count("Connected to the database again."));
  pull_cross_server_chat();
  EXPECT_EQ(Lines{"Mcwaiting"}, lines(0));
}

// The database server stops while the game runs: the first operation that finds it gone
// says so, once; everything else goes on without it; the keep-alive's tries stay quiet
// while it is away and connect when it is back.
TEST_F(Connection, ADatabaseStoppedMidGameIsLoggedOnceAndTheKeepAliveReconnects) {
  Player& p = join_account(0, "Alice", "alice");
  ASSERT_TRUE(test_mariadb().stop());
  play_a_while(p);
  database_keep_alive();
  expect_neutral_answers();
  EXPECT_EQ(nullptr, db);
  EXPECT_EQ(1, log_count("Lost the connection to the database"));
  EXPECT_EQ(0, log_count("Database error"));
  EXPECT_EQ(Lines{}, lines(0));

  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  add_chat("PD:back again");
  database_keep_alive();
  ASSERT_NE(nullptr, db);
  EXPECT_EQ(1, log_count("Connected to the database again."));
  pull_cross_server_chat();
  EXPECT_EQ(Lines{"Mcback again"}, lines(0));
  EXPECT_EQ(1, log_count("Lost the connection to the database"));
}

// A database server that stops answering (hung, not gone) holds the loop up for the read
// timeout once; then the connection counts as lost and the game goes on without it.
TEST_F(Connection, AHungDatabaseCostsOneBoundedWait) {
  join_account(0, "Alice", "alice");
  ASSERT_TRUE(test_mariadb().pause());
  const int64_t start = platform::now_ms();
  pull_cross_server_chat();
  const int64_t first_ms = platform::now_ms() - start;
  pull_cross_server_chat();
  update_happy_hour();
  const int64_t total_ms = platform::now_ms() - start;
  ASSERT_TRUE(test_mariadb().resume());
  EXPECT_EQ(nullptr, db);
  EXPECT_GE(first_ms, 4000);
  EXPECT_LT(total_ms, 15000);
  EXPECT_EQ(1, log_count("Lost the connection to the database"));
  database_keep_alive();
  EXPECT_NE(nullptr, db);
}

TEST_F(Connection, TheKeepAliveOfAHealthyConnectionSaysNothing) {
  st_mysql* const before = db;
  database_keep_alive();
  EXPECT_EQ(before, db);
  EXPECT_EQ(0, log_count("database"));
  EXPECT_EQ(0, log_count("Database"));
}

TEST_F(Connection, AWrongPasswordIsAFailedConnection) {
  close_database();
  server_config.set("db_password", "not the password");
  connect_database();
  EXPECT_EQ(nullptr, db);
  EXPECT_EQ(1, log_count("Failed to connect to database: Error: Access denied"));
}

}  // namespace
