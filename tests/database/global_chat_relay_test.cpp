// Global chat on its way to the game's other servers through the real drelsv and the
// database: lines said while the database is frozen or a table is locked wait and go once
// it takes them, each once; lines that wait too long are dropped, their speaker told and
// the log counting them; and the rows no server takes are removed after a bounded age.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "social/chat_relay.h"
#include "tests/database/server_with_database.h"
#include "tests/social/talk.h"

namespace {

// The bundled tags but the server's own ("T1" is none of them): a row each.
constexpr int TAGS = 7;

class GlobalChatRelay : public ServerWithDatabase {
 protected:
  void SetUp() override {
    ServerWithDatabase::SetUp();
    server.remove_spawners();
  }
  void start() {
    ASSERT_TRUE(server.start_listening()) << server.log();
    ASSERT_TRUE(enter(anna, new_warrior("tester1", "tester1-pw", "Anna")));
    talk::heard(anna, "Anna");
  }
  // Anna says the lines on the global channel; back once the server has read them.
  void say(const std::string& prefix, int count) {
    for (int i = 1; i <= count; ++i) keep(talk::say(anna, "Anna", "T /g " + prefix + " " + std::to_string(i)));
  }
  void keep(const talk::Lines& lines) { heard.insert(heard.end(), lines.begin(), lines.end()); }
  // How often Anna was told her lines did not reach the other servers.
  long times_told() {
    keep(talk::heard(anna, "Anna"));
    return std::count(heard.begin(), heard.end(), "M " + std::string(RELAY_DROPPED_TEXT));
  }
  static std::string rows_like(const std::string& prefix) {
    return "select count(*) from chat where chat_text like 'T1:Anna (global): %" + prefix + " %'";
  }
  static std::string lines_like(const std::string& prefix) {
    return "select count(distinct chat_text) from chat where chat_text like 'T1:Anna (global): %" + prefix + " %'";
  }
  // The server's clock moved on by `seconds`, half a minute at a time, Anna speaking
  // between the steps (a client silent for 45 seconds of the server's clock loses its
  // player).
  void pass_seconds(int seconds) {
    for (int passed = 0; passed < seconds; passed += 30) {
      advance_clock(30000);
      keep(talk::heard(anna, "Anna"));
    }
  }

  TestClient anna;
  std::vector<std::string> heard;  // everything Anna received
};

TEST_F(GlobalChatRelay, LinesSaidWhileTheDatabaseIsFrozenOrLockedGoWhenItIsBack) {
  start();
  ASSERT_TRUE(test_mariadb().pause());
  say("frozen", 20);
  ASSERT_TRUE(test_mariadb().resume());
  // Every line, for every tag; a line written as the connection's time limit cut it (a
  // very busy machine) may go twice, none is lost.
  EXPECT_TRUE(wait_for_value(lines_like("frozen"), "20", 30000)) << server.log();
  EXPECT_GE(std::stoi(test_mariadb().value(rows_like("frozen"))), 20 * TAGS);

  // A lock makes the statement fail at once and go again later: each line exactly once.
  const int losses = log_count("Lost the connection");
  const int waits = log_count("Global chat waits for the database");
  {
    TestMariaDb::Session lock(test_mariadb());
    ASSERT_TRUE(lock.exec("lock tables chat write")) << lock.error();
    say("locked", 20);
    EXPECT_TRUE(server.wait_for_log("Global chat waits for the database (Lock wait timeout exceeded", 30000))
        << server.log();
    ASSERT_TRUE(lock.exec("unlock tables")) << lock.error();
  }
  EXPECT_TRUE(wait_for_value(rows_like("locked"), std::to_string(20 * TAGS), 30000)) << server.log();
  EXPECT_TRUE(server.wait_for_log("Global chat reaches the other servers again: 0 lines were dropped meanwhile"))
      << server.log();
  EXPECT_EQ("20", test_mariadb().value(lines_like("locked")));
  EXPECT_EQ(waits + 1, log_count("Global chat waits for the database")) << "said once\n" << server.log();
  EXPECT_EQ(0, log_count("Database error")) << server.log();
  EXPECT_EQ(losses, log_count("Lost the connection")) << "a lock is no lost connection\n" << server.log();
  EXPECT_EQ(0, times_told());
}

// Lines that wait past their bound are dropped: the speaker hears it once, the log counts
// them when the relay works again, and a line said then goes at once.
TEST_F(GlobalChatRelay, LinesThatWaitTooLongAreDroppedTheSpeakerToldOnce) {
  use_clock_shift();
  start();
  TestMariaDb::Session lock(test_mariadb());
  ASSERT_TRUE(lock.exec("lock tables chat write")) << lock.error();
  say("stale", 2);
  for (int waited = 0; waited <= RELAY_LINE_WAIT_SECONDS + 60 && !server.wait_for_log("lines are dropped", 0); waited += 30)
    pass_seconds(30);
  ASSERT_TRUE(server.wait_for_log("lines are dropped")) << server.log();
  EXPECT_EQ(1, times_told()) << "told once, not for each line";
  ASSERT_TRUE(lock.exec("unlock tables")) << lock.error();
  say("fresh", 1);
  EXPECT_TRUE(wait_for_value(rows_like("fresh"), std::to_string(TAGS), 30000)) << server.log();
  EXPECT_EQ("0", test_mariadb().value(rows_like("stale")));
  EXPECT_TRUE(server.wait_for_log("Global chat reaches the other servers again: 2 lines were dropped meanwhile"))
      << server.log();
  EXPECT_EQ(1, times_told());
  EXPECT_EQ(1, log_count("lines are dropped")) << server.log();
}

// While the table is locked the relay holds at most 256 lines: the lines said past that
// bound are dropped (the speaker told once, the log counting them), and the first 256 go,
// each once, when the table is free again.
TEST_F(GlobalChatRelay, AtMost256LinesWaitWhileTheTableIsLocked) {
  use_clock_shift();
  start();
  TestMariaDb::Session lock(test_mariadb());
  ASSERT_TRUE(lock.exec("lock tables chat write")) << lock.error();
  // 35 lines a minute, within Anna's speech budget, for eight minutes: 280 lines, none of
  // them waiting long enough to be dropped for its age.
  constexpr int MINUTES = 8, LINES_A_MINUTE = 35;
  for (int minute = 0; minute < MINUTES; ++minute) {
    say("bound " + std::to_string(minute), LINES_A_MINUTE);
    pass_seconds(60);
  }
  ASSERT_TRUE(lock.exec("unlock tables")) << lock.error();
  EXPECT_TRUE(wait_for_value(lines_like("bound"), "256", 30000)) << server.log();
  EXPECT_TRUE(server.wait_for_log("Global chat reaches the other servers again: 24 lines were dropped meanwhile"))
      << server.log();
  // The first 256 said: all of the first seven minutes, 11 of the eighth.
  auto rows_of = [](const std::string& line) {
    return test_mariadb().value("select count(*) from chat where chat_text like 'T1:Anna (global): %" + line + "'");
  };
  EXPECT_EQ(std::to_string(TAGS), rows_of("bound 7 11"));
  EXPECT_EQ("0", rows_of("bound 7 12"));
  EXPECT_EQ(std::to_string(256 * TAGS), test_mariadb().value(rows_like("bound")));
  EXPECT_EQ(1, times_told());
}

// With no other server running, nobody takes the rows for the other tags: each is removed
// once it is ten minutes old by the database's clock, however often the servers restarted
// since it was written. A server just started removes those an earlier run relayed
// eleven minutes ago, keeps those of eight minutes ago, and keeps what it relays itself.
TEST_F(GlobalChatRelay, RowsNobodyTakesAreRemovedOnceTenMinutesOldEvenRightAfterAStart) {
  auto relayed_ago = [](const std::string& text, int seconds) {
    ASSERT_TRUE(test_mariadb().exec(
        "insert into chat (chat_to_server_id, chat_from_account, chat_text, chat_made) values ('reg', 'tester1', "
        "'T1:Anna (global): " + text + " 1', from_unixtime(unix_timestamp() - " + std::to_string(seconds) + "))"))
        << test_mariadb().error();
  };
  relayed_ago("eleven", 11 * 60);
  relayed_ago("eight", 8 * 60);
  use_clock_shift();
  start();
  say("late", 1);
  ASSERT_TRUE(wait_for_value(rows_like("late"), std::to_string(TAGS), 30000)) << server.log();
  pass_seconds(60);  // the minute's removal has run
  EXPECT_TRUE(wait_for_value(rows_like("eleven"), "0", 30000)) << server.log();
  EXPECT_EQ("1", test_mariadb().value(rows_like("eight"))) << server.log();
  EXPECT_EQ(std::to_string(TAGS), test_mariadb().value(rows_like("late"))) << "a minute old: kept";
  EXPECT_EQ(0, log_count("relayed chat rows nobody took cannot be removed")) << server.log();
}

}  // namespace
