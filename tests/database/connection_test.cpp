// The connection: a game without a database, a database that goes away while the game runs
// (stopped, or hung), the database's thread that brings the connection back, and the
// neutral answers of every database operation while there is none.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "server/database/cross_server_chat.h"
#include "server/database/deliveries.h"
#include "services/database/happy_hour.h"
#include "services/database/kills.h"
#include "services/database/queries.h"
#include "services/database/script_queries.h"
#include "services/database/subscriptions.h"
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
  // Waits until the log holds the text; false at the deadline.
  bool wait_for_log(const std::string& text) {
    const int64_t deadline = platform::now_ms() + 30000;
    while (log_count(text) == 0) {
      if (platform::now_ms() >= deadline) return false;
      platform::sleep_ms(10);
    }
    return true;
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
    EXPECT_FLOAT_EQ(1.0f, happy_hour_multiplier);
  }
};

// Started without a database server to talk to: said once at start; the game goes on and
// nothing else about the database is logged, not even by the thread's tries. Once the
// database is there, the thread connects by itself.
TEST_F(Connection, NoDatabaseAtStartIsLoggedOnceAndTheThreadConnectsLater) {
  Player& p = join_account(0, "Alice", "alice");
  add_chat("PD:waiting");
  close_database();
  ASSERT_TRUE(test_mariadb().stop());
  connect_database();
  ASSERT_TRUE(wait_for_log("Failed to connect to database: Error: "));
  EXPECT_EQ(DatabaseState::none, database_state());
  play_a_while(p);
  database_keep_alive();
  expect_neutral_answers();
  EXPECT_TRUE(settle());
  EXPECT_EQ(1, log_count("Failed to connect to database: Error: "));
  EXPECT_EQ(0, log_count("Database error"));
  EXPECT_EQ(0, log_count("Lost the connection"));
  EXPECT_EQ(Lines{}, lines(0));

  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  ASSERT_TRUE(wait_connected()) << log();
  // The thread says so just after it is connected.
  ASSERT_TRUE(wait_for_log("Connected to the database again.")) << log();
  EXPECT_EQ(1, log_count("Connected to the database again."));
  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ(Lines{"Mcwaiting"}, lines(0));
}

// The database server stops while the game runs: the first job that finds it gone says
// so, once; everything else goes on without it; the thread's tries stay quiet while it is
// away and connect when it is back.
TEST_F(Connection, ADatabaseStoppedMidGameIsLoggedOnceAndTheThreadReconnects) {
  Player& p = join_account(0, "Alice", "alice");
  ASSERT_TRUE(test_mariadb().stop());
  play_a_while(p);
  EXPECT_TRUE(settle());
  expect_neutral_answers();
  EXPECT_EQ(DatabaseState::away, database_state());
  EXPECT_STREQ("The database is away for now; try again later.", database_unavailable_text());
  EXPECT_EQ(1, log_count("Lost the connection to the database"));
  EXPECT_EQ(0, log_count("Database error"));
  EXPECT_EQ(Lines{}, lines(0));

  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  add_chat("PD:back again");
  ASSERT_TRUE(wait_connected()) << log();
  // The thread says so just after it is connected.
  ASSERT_TRUE(wait_for_log("Connected to the database again.")) << log();
  EXPECT_EQ(1, log_count("Connected to the database again."));
  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ(Lines{"Mcback again"}, lines(0));
  EXPECT_EQ(1, log_count("Lost the connection to the database"));
}

// A database server that stops answering (hung, not gone) holds up none of the loop's
// calls: each hands its job in and returns while the database is still frozen. A call
// that must wait for its answer (a script's question) waits once, for a bounded time, and
// then answers at once while that job is still stuck. Thawed, everything handed in runs.
TEST_F(Connection, AHungDatabaseHoldsUpNoCallOfTheLoop) {
  Player& p = join_account(0, "Alice", "alice");
  add_chat("PD:frozen");
  ASSERT_TRUE(test_mariadb().pause());
  pull_cross_server_chat();
  update_happy_hour();
  p.kills = {{"517::giant_rat", 1}};
  update_kills(0);
  deliveries_send_one(0);
  EXPECT_FALSE(finish_database_jobs(0)) << "the jobs are still waiting for the database";
  EXPECT_EQ(0, drel_mysql_query_return_int("select 1"));
  EXPECT_EQ(0, drel_mysql_query_return_int("select 1"));
  EXPECT_EQ(1, log_count("did not answer script query"));
  EXPECT_TRUE(test_mariadb().running());
  ASSERT_TRUE(test_mariadb().resume());
  EXPECT_TRUE(settle());
  EXPECT_EQ(Lines{"Mcfrozen"}, lines(0));
  EXPECT_EQ("1", test_mariadb().value("select count from kills"));
  EXPECT_EQ(1, drel_mysql_query_return_int("select 1"));
}

// A question queued behind a statement that waits (for a row lock another session holds)
// gives up; the connection is then dropped, so the thread answers the question unrun, and
// once the thread has connected again the questions are answered again.
TEST_F(Connection, AQuestionGivenUpOnEndsWhenAnsweredUnrunAndTheQuestionsComeBack) {
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delItem, delQty) values (1, 'alice', '1a5', 1)"));
  TestMariaDb::Session holder(test_mariadb());
  ASSERT_TRUE(holder.exec("begin")) << holder.error();
  ASSERT_TRUE(holder.exec("select * from delivery where delNr=1 for update")) << holder.error();
  drel_mysql_query("update delivery set delQty=2 where delNr=1");
  const std::string waiting = "select id from information_schema.processlist where info like 'update delivery%'";
  const int64_t deadline = platform::now_ms() + 30000;
  while (test_mariadb().value(waiting).empty() && platform::now_ms() < deadline) platform::sleep_ms(5);
  const std::string connection = test_mariadb().value(waiting);
  ASSERT_FALSE(connection.empty()) << "the statement never waited for the lock";
  {
    const DatabasePassBudget pass;
    EXPECT_EQ(0, drel_mysql_query_return_int("select 7"));
  }
  EXPECT_EQ(1, log_count("did not answer script query"));

  ASSERT_TRUE(test_mariadb().exec("kill " + connection)) << test_mariadb().error();
  ASSERT_TRUE(wait_for_log("Lost the connection to the database")) << log();
  EXPECT_TRUE(settle()) << "the question is answered unrun before the thread is asked to connect";
  ASSERT_TRUE(holder.exec("rollback")) << holder.error();
  ASSERT_TRUE(wait_connected()) << log();
  EXPECT_EQ(1, drel_mysql_query_return_int("select 1")) << log();
  EXPECT_EQ("1", test_mariadb().value("select delQty from delivery")) << "the statement cut off did not run";
}

// The questions of one pass of the loop share its budget: a question the database takes
// longer than that to answer is answered with nothing (said once), and once the budget
// is spent the pass hands in no question at all. Outside a pass a question may wait longer.
TEST_F(Connection, TheQuestionsOfAPassWaitNoLongerThanItsBudget) {
  {
    const DatabasePassBudget pass;
    EXPECT_EQ(0, drel_mysql_query_return_int("select sleep(0.1) + 7")) << "longer than the pass's budget";
    EXPECT_TRUE(settle()) << "its job has run; the pass's budget stays spent";
    EXPECT_EQ(0, drel_mysql_num_rows("insert into bonus values (0, '2', 'Script', 5, 'T1', 'xp')"));
  }
  EXPECT_TRUE(settle());
  EXPECT_EQ("0", test_mariadb().value("select count(*) from bonus")) << "a question asked after the budget ran";
  EXPECT_EQ(1, log_count("The database did not answer script query within " +
                         std::to_string(PASS_DATABASE_WAIT_MS) + " ms: answered with nothing"));
  EXPECT_EQ(7, drel_mysql_query_return_int("select sleep(0.1) + 7"));
}

// A database that does not answer fills the queue of its thread: past its bound a job is
// refused, said once; once the database answers again every job taken runs, and how many
// were refused is said when the queue has drained.
TEST_F(Connection, AFullQueueRefusesJobsAndSaysSoOnce) {
  ASSERT_TRUE(test_mariadb().pause());
  int ran = 0, taken = 0, refused = 0;
  for (size_t i = 0; i < MAX_WAITING_DATABASE_JOBS + 10; ++i) {
    if (submit_database_job("test job", [] { db_execute("select 1"); }, [&](bool reached) { ran += reached; }))
      ++taken;
    else
      ++refused;
  }
  EXPECT_GE(taken, static_cast<int>(MAX_WAITING_DATABASE_JOBS));
  EXPECT_LE(taken, static_cast<int>(MAX_WAITING_DATABASE_JOBS) + 1) << "one may be running";
  EXPECT_EQ(1, log_count("The database's queue is full (256 waiting): test job refused"));
  ASSERT_TRUE(test_mariadb().resume());
  EXPECT_TRUE(settle());
  EXPECT_EQ(taken, ran);
  EXPECT_EQ(1, log_count("The database's queue has drained: " + std::to_string(refused) +
                         " queries were refused while it was full"));
}

// While the database stays away the thread's pause between tries doubles, up to its cap
// and never past it: a database back after any outage is found within that pause. Each
// try is asked for at once and counted, so no time passes waiting for the pauses.
TEST_F(Connection, TheRetryPauseGrowsToItsCapAndNoFurther) {
  close_database();
  ASSERT_TRUE(test_mariadb().stop());
  connect_database();
  // The pause after the n-th failed try in a row (a try of the thread's own may come
  // between two asked for on a busy machine: the tries are counted, not assumed).
  const auto expected_pause = [](uint64_t tries) {
    int64_t pause = FIRST_DATABASE_RETRY_MS;
    for (uint64_t i = 1; i < tries; ++i) pause = std::min(pause * 2, LONGEST_DATABASE_RETRY_MS);
    return pause;
  };
  for (int i = 0; i < 16; ++i) {
    const DatabaseRetries before = database_retries();
    ASSERT_GE(before.failed_tries, 1u);
    EXPECT_EQ(expected_pause(before.failed_tries), before.pause_ms) << "after " << before.failed_tries << " tries";
    EXPECT_LE(before.pause_ms, LONGEST_DATABASE_RETRY_MS);
    retry_database_now();
    const int64_t deadline = platform::now_ms() + 30000;
    while (database_retries().failed_tries == before.failed_tries && platform::now_ms() < deadline)
      platform::sleep_ms(1);
    ASSERT_GT(database_retries().failed_tries, before.failed_tries) << "the thread did not try again when asked";
  }
  EXPECT_EQ(LONGEST_DATABASE_RETRY_MS, database_retries().pause_ms);
  EXPECT_EQ(1, log_count("Failed to connect to database: Error: ")) << "the tries after the first are quiet";

  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  ASSERT_TRUE(wait_connected()) << log();
}

TEST_F(Connection, TheKeepAliveOfAHealthyConnectionSaysNothing) {
  const int said = log_count("database") + log_count("Database");
  database_keep_alive();
  EXPECT_TRUE(settle());
  EXPECT_EQ(DatabaseState::connected, database_state());
  EXPECT_EQ(said, log_count("database") + log_count("Database"));
}

// The stop signals are the loop's: the database's thread takes none, so that none cuts a
// statement short or is taken there while the loop waits to hear of it.
TEST_F(Connection, TheDatabasesThreadTakesNoSignal) {
  sigset_t mask;
  sigemptyset(&mask);
  on_database_thread([&] { pthread_sigmask(SIG_BLOCK, nullptr, &mask); });
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGCHLD, SIGPIPE})
    EXPECT_EQ(1, sigismember(&mask, signal)) << "signal " << signal;
}

TEST_F(Connection, AWrongPasswordIsAFailedConnection) {
  close_database();
  server_config.set("db_password", "not the password");
  connect_database();
  EXPECT_TRUE(wait_for_log("Failed to connect to database: Error: Access denied"));
  EXPECT_EQ(DatabaseState::none, database_state());
  EXPECT_STREQ("Not available on this server.", database_unavailable_text());
  EXPECT_EQ(1, log_count("Failed to connect to database: Error: Access denied"));
}

}  // namespace
