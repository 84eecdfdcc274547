// Goods that change hands through a row of the database: each move happens once or not at
// all, a commit whose answer was lost is settled by its receipt (never run again), a move
// that must happen waits for a database that is away, and an item claimed for a player who
// has left meanwhile goes back to his queue.
#include <gtest/gtest.h>
#include <mysql.h>

#include <string>
#include <vector>

#include "common/items/item_data.h"
#include "platform/clock.h"
#include "services/database/goods_move_keeper.h"
#include "services/database/goods_moves.h"
#include "social/priority_mail.h"
#include "tests/database/database_fixture.h"

namespace {

class GoodsMoves : public DatabaseTest {
 protected:
  // The bundled world's items, which the mail hands out.
  static void SetUpTestSuite() { ASSERT_TRUE(load_bundled_items()); }
  void exec(const std::string& sql) { ASSERT_TRUE(test_mariadb().exec(sql)) << test_mariadb().error() << "\n" << sql; }
  std::string value(const std::string& sql) { return test_mariadb().value(sql); }
  GoodsMove run(const std::string& statement) {
    GoodsMove move;
    on_database_thread([&] { move = run_goods_move(statement); });
    return move;
  }
  MoveOutcome settle_move(const GoodsMove& move) {
    MoveOutcome outcome = MoveOutcome::unknown;
    on_database_thread([&] { outcome = settle_goods_move(move); });
    return outcome;
  }
};

// A move changes exactly one row, and leaves no receipt behind once its answer came.
TEST_F(GoodsMoves, AMoveChangesOneRowOnceAndLeavesNoReceipt) {
  exec("insert into delivery (delNr, delTo, delItem, delQty) values (1, 'alice', '1a5', 3), (2, 'alice', '1a5', 3)");
  const std::string claim = "update delivery set delReceived=1 where delNr=1 and delReceived=0";
  EXPECT_EQ(MoveOutcome::done, run(claim).outcome);
  EXPECT_EQ(MoveOutcome::not_done, run(claim).outcome) << "taken already";
  EXPECT_EQ(MoveOutcome::not_done, run("update delivery set delQty=delQty+1").outcome)
      << "two rows are no move: nothing changes";
  EXPECT_EQ("3,3", value("select group_concat(delQty) from delivery"));
  EXPECT_EQ("0", value("select count(*) from moveReceipt"));
}

// A commit whose answer never came: its receipt tells, once the connection that ran it is
// gone from the database; while it is still there, the commit may yet come.
TEST_F(GoodsMoves, ALostCommitIsSettledByItsReceiptOnceItsConnectionIsGone) {
  uint64_t id = 0;
  {
    // A connection of the game's login, as the one that ran the move.
    MYSQL* old = mysql_init(nullptr);
    ASSERT_TRUE(mysql_real_connect(old, "127.0.0.1", TestMariaDb::USER, TestMariaDb::PASSWORD, TestMariaDb::DATABASE,
                                   static_cast<unsigned int>(test_mariadb().port()), nullptr, 0))
        << mysql_error(old);
    id = mysql_thread_id(old);
    GoodsMove running;
    running.outcome = MoveOutcome::unknown;
    running.receipt = "test-receipt-1";
    running.connection_id = id;
    EXPECT_EQ(MoveOutcome::unknown, settle_move(running));
    mysql_close(old);
  }
  // Gone from the database's list a moment after it closed.
  const std::string gone = "select count(*) from information_schema.processlist where id=" + std::to_string(id);
  for (int i = 0; i < 500 && value(gone) != "0"; ++i) platform::sleep_ms(10);
  exec("insert into moveReceipt (receipt) values ('test-receipt-1')");
  GoodsMove lost;
  lost.outcome = MoveOutcome::unknown;
  lost.connection_id = id;
  lost.receipt = "test-receipt-1";
  EXPECT_EQ(MoveOutcome::done, settle_move(lost));
  EXPECT_EQ("0", value("select count(*) from moveReceipt")) << "the receipt goes once it has told";
  lost.receipt = "test-receipt-2";
  EXPECT_EQ(MoveOutcome::not_done, settle_move(lost));
}

// A move that must happen (goods already taken from a player) waits for the database and
// is carried out once, when it is back; its caller hears of it once.
TEST_F(GoodsMoves, AMoveThatMustHappenWaitsForTheDatabase) {
  ASSERT_TRUE(test_mariadb().stop());
  std::vector<bool> heard;
  move_goods("test delivery",
             "insert into delivery (delTo, delItem, delQty) values ('alice', '44f', 2)",
             [&](bool done) { heard.push_back(done); }, true);
  EXPECT_TRUE(settle());
  keep_moving_goods();
  EXPECT_TRUE(settle());
  EXPECT_EQ(std::vector<bool>{}, heard);
  EXPECT_EQ(1u, unfinished_goods_moves());

  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  ASSERT_TRUE(wait_connected()) << log();
  keep_moving_goods();
  EXPECT_TRUE(settle());
  keep_moving_goods();
  EXPECT_TRUE(settle());
  EXPECT_EQ(std::vector<bool>{true}, heard);
  EXPECT_EQ(0u, unfinished_goods_moves());
  EXPECT_EQ("1", value("select count(*) from delivery"));
}

// The player leaves between the claim of his mailed item and its answer: nothing is given
// to whoever is in the slot, and the item waits for his next login.
TEST_F(GoodsMoves, AnItemClaimedForAPlayerWhoLeftGoesBackToHisQueue) {
  join_account(0, "Alice", "alice");
  exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (1, 'Alice', 'Bob', 'T1', 1)");
  exec("insert into attachment (attNr, attMailNr, attItem, attQty) values (1, 1, '1', '2')");
  check_mail(0);
  player_table[0].name = "Carol";  // another player in the slot by the time the answer comes
  EXPECT_TRUE(settle());
  EXPECT_EQ(0, player_inventories[0].get_qty(Item(0x1)));
  EXPECT_EQ("0", value("select attReceived from attachment"));

  player_table[0].name = "Alice";
  check_mail(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(2, player_inventories[0].get_qty(Item(0x1)));
  EXPECT_EQ("1", value("select attReceived from attachment"));
}

}  // namespace
