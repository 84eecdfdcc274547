// A player's kills of the day, written to the kills table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/database/kills.h"
#include "tests/database/database_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class Kills : public DatabaseTest {
 protected:
  // The rows as (name, code, monster, count, server, day: "today", "yesterday" or the date).
  Rows table() {
    return test_mariadb().rows(
        "select name, code, killName, count, server, "
        "case kdate when curdate() then 'today' when curdate() - interval 1 day then 'yesterday' else kdate end "
        "from kills order by kdate, name, code");
  }
};

// Two kills of a monster that already has today's row add 2 to it; a monster new today gets
// a row of its own; yesterday's row and another server's are left alone.
TEST_F(Kills, TodaysRowGrowsAndANewMonsterGetsARow) {
  Player& p = join_account(0, "Alice", "alice");
  ASSERT_TRUE(test_mariadb().exec("insert into kills values ('Alice', 517, 'giant rat', 3, 'T1', curdate()), "
                                  "('Alice', 517, 'giant rat', 4, 'T1', curdate() - interval 1 day), "
                                  "('Alice', 517, 'giant rat', 6, 'T2', curdate())"));
  p.kills = {{"517::giant_rat", 2}, {"518::cave_bat", 1}};
  update_kills(0);
  EXPECT_TRUE(settle());
  EXPECT_TRUE(p.kills.empty());
  EXPECT_EQ((Rows{{"Alice", "517", "giant rat", "4", "T1", "yesterday"},
                  {"Alice", "517", "giant rat", "5", "T1", "today"},
                  {"Alice", "517", "giant rat", "6", "T2", "today"},
                  {"Alice", "518", "cave bat", "1", "T1", "today"}}),
            table());

  p.kills = {{"518::cave_bat", 7}};
  update_kills(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ("8", test_mariadb().value("select count from kills where code=518"));
}

TEST_F(Kills, NamesHoldingQuotesAreStoredAsTheyAre) {
  Player& p = join_account(0, "O'Brien", "obrien");
  server_config.set("server_id", "T'1");
  p.kills = {{"600::king's_guard", 1}, {"601::back\\slash", 2}};
  update_kills(0);
  EXPECT_TRUE(settle());
  update_kills(0);
  EXPECT_TRUE(settle());
  p.kills = {{"600::king's_guard", 1}};
  update_kills(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ((Rows{{"O'Brien", "600", "king's guard", "2", "T'1", "today"},
                  {"O'Brien", "601", "back\\slash", "2", "T'1", "today"}}),
            table());
}

TEST_F(Kills, EntriesWithoutACodeOrACountAreRefused) {
  Player& p = join_account(0, "Alice", "alice");
  p.kills = {{"rat", 1}, {"x1::rat", 1}, {"::rat", 1}, {"-5::rat", 1}, {"99999999999::rat", 1},
             {"7::rat", 0}, {"8::bat", 1}};
  update_kills(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ((Rows{{"Alice", "8", "bat", "1", "T1", "today"}}), table());
  EXPECT_EQ(6, log_count("kills entry refused"));
  EXPECT_TRUE(p.kills.empty());
}

// The connection goes before the kills are committed: the transaction is lost with it, so
// the kills are kept and written at the next try.
TEST_F(Kills, KillsNotStoredAreKeptForTheNextTry) {
  Player& p = join_account(0, "Alice", "alice");
  p.kills = {{"517::giant_rat", 2}};
  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  update_kills(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(1u, p.kills.size());
  EXPECT_EQ(Rows{}, table());
  ASSERT_TRUE(wait_connected()) << log();
  update_kills(0);
  EXPECT_TRUE(settle());
  EXPECT_TRUE(p.kills.empty());
  EXPECT_EQ((Rows{{"Alice", "517", "giant rat", "2", "T1", "today"}}), table());
}

}  // namespace

// A character gone for good loses his records of this server, his name matched exactly;
// quotes in the name or the server's tag change nothing of the statement.
TEST_F(Kills, AGoneCharacterLosesHisRecordsOfThisServer) {
  server_config.set("server_id", "T'1");
  ASSERT_TRUE(test_mariadb().exec("insert into kills values ('O''Brien', 517, 'giant rat', 3, 'T''1', curdate()), "
                                  "('O''Brien', 518, 'cave bat', 1, 'T''1', curdate() - interval 1 day), "
                                  "('O''BRIEN', 519, 'giant rat', 4, 'T''1', curdate()), "
                                  "('O''Brien', 517, 'giant rat', 6, 'T2', curdate())"));
  delete_kill_records("O'Brien");
  EXPECT_TRUE(settle());
  EXPECT_EQ((Rows{{"O'Brien", "517", "giant rat", "6", "T2", "today"}, {"O'BRIEN", "519", "giant rat", "4", "T'1", "today"}}),
            table());
  delete_kill_records("x' or '1'='1");
  EXPECT_TRUE(settle());
  EXPECT_EQ(2u, table().size());
}
