#pragma once
// The database tests: one MariaDB of the program's own for all its tests (a global test
// environment starts it before the first test and stops it after the last), emptied before
// each test; the server's database thread connected to it through the server's own
// settings; and players in the game on connected loopback sockets (ConnectedPlayers), so
// that what the database work sends them can be read back. The work runs on the database's
// thread: a test lets it finish (settle) before it looks at what it did.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/config.h"
#include "server/database/connection.h"
#include "server/database/deliveries.h"
#include "services/database/happy_hour.h"
#include "services/database/script_queries.h"
#include "services/player_log_budget.h"
#include "social/goods_receipts.h"
#include "tests/database/test_mariadb.h"
#include "tests/saved_global.h"
#include "tests/server/connected_players.h"

// The program's database server.
TestMariaDb& test_mariadb();

// How many lines of the text hold `part`.
int count_lines_holding(const std::string& text, const std::string& part);

// Runs every job handed to the database's thread so far and takes their answers, as the
// loop's passes would; false when they did not finish in time.
bool settle();
// Waits until the database's thread is connected (asking it to try at once); false at
// the deadline.
bool wait_connected();
// Runs `step` on the database's thread (where the connection is) and waits for it.
void on_database_thread(const std::function<void()>& step);
// The bundled world's item definitions (what mail and merchants hand out); false when
// they did not load.
bool load_bundled_items();

// The database globals, put back afterwards, and the connection closed; the database
// server is left running and answering for the next test, whatever this one did to it.
class SavedDatabaseGlobals {
 public:
  SavedDatabaseGlobals() { EXPECT_FALSE(database_thread_running()) << "an earlier test left its connection open"; }
  ~SavedDatabaseGlobals() {
    close_database();
    EXPECT_TRUE(test_mariadb().ensure_live()) << test_mariadb().error();
  }
  SavedDatabaseGlobals(const SavedDatabaseGlobals&) = delete;
  SavedDatabaseGlobals& operator=(const SavedDatabaseGlobals&) = delete;

 private:
  SavedGlobal<float> multiplier_{happy_hour_multiplier};
  SavedGlobal<std::string> sponsor_{happy_hour_sponsor};
};

class DatabaseTest : public ConnectedPlayers {
 protected:
  static constexpr const char* SERVER_ID = "T1";

  // Every test starts from a live connection: one that has just answered a query.
  void SetUp() override {
    ConnectedPlayers::SetUp();
    ASSERT_TRUE(test_mariadb().ensure_live()) << test_mariadb().error();
    ASSERT_TRUE(test_mariadb().empty_tables()) << test_mariadb().error();
    test_mariadb().configure(server_config);
    server_config.set("server_id", SERVER_ID);
    // Room in every pack for what the tests give, as the bundled world's settings have.
    common_config.set("max_inventory", 60);
    load_receipts();  // none waits from an earlier test
    // The rows an earlier test's deliveries said to wait were another database's, and the
    // lines its players wrote were another game's.
    forget_rows_said_waiting();
    forget_log_budgets();
    connect_database();
    ASSERT_TRUE(wait_connected()) << log();
    ASSERT_EQ(1, drel_mysql_query_return_int("select 1")) << log();
    ASSERT_EQ(DatabaseState::connected, database_state()) << log();
  }

  // What the test's players left out of the log is told in the test's own log, not in the
  // next test's, where a count of refused lines would read as that test's refusals.
  void TearDown() override {
    forget_log_budgets();
    ConnectedPlayers::TearDown();
  }

  // Connects a client to the slot and puts a player of the account in the game.
  Player& join_account(int slot, const std::string& name, const std::string& account, bool ready = true) {
    Player& p = join(slot, name, 1, 10, 10, ready);
    p.account_name = account;
    return p;
  }

  std::string log() const { return slurp(log_file_name); }
  // How many lines of the log hold the text.
  int log_count(const std::string& text) const { return count_lines_holding(log(), text); }

  SavedDatabaseGlobals database_saved;
};
