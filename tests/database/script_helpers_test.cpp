// The database helpers as the scripts call them: the SQL passes through unchanged and comes
// back as the last result, and the answers are read from the first row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/items/item_data.h"
#include "scriptapi/script_api.h"
#include "server/server_api.h"
#include "tests/database/database_fixture.h"
#include "tests/script_runner.h"

namespace {

// Runs short Lua chunks against the test database and compares what they return, joined by commas
// into one string, with the expected text. SetUp readies the database through the base fixture,
// then opens both script APIs on the runner's Lua state, so a test can call the bindings at once.
// Rows are prepared and checked over the administrator's own connection, which does not pass
// through the bindings under test.
class ScriptHelpers : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    drel_script_api_open(script.L);
    tolua_drel_server_api_open(script.L);
  }
  ScriptRunner script;
};

TEST_F(ScriptHelpers, QueriesAnswerFromTheFirstRowAndGiveTheirTextBack) {
  // An int answer is read from the leading digits of the first column: '17 apples' gives 17, while
  // 'none', null and a result without rows give 0. 99999999999 is held at 2147483647, the largest
  // 32-bit int. drel_mysql_query returns the SQL alone, with no answer before it.
  const struct {
    const char* chunk;
    const char* expected;
  } cases[] = {
      {"return drel_mysql_query_return_int('select 42')", "42,select 42"},
      {"return drel_mysql_query_return_int('select \\'17 apples\\'')", "17,select '17 apples'"},
      {"return drel_mysql_query_return_int('select \\'none\\'')", "0,select 'none'"},
      {"return drel_mysql_query_return_int('select null')", "0,select null"},
      {"return drel_mysql_query_return_int('select 99999999999')", "2147483647,select 99999999999"},
      {"return drel_mysql_query_return_int('select 1 from bonus')", "0,select 1 from bonus"},
      {"return drel_mysql_query_return_string('select \\'it\\'\\'s\\'')", "it's,select 'it''s'"},
      {"return drel_mysql_query_return_string('select null')", ",select null"},
      {"return drel_mysql_num_rows('select 1 union select 2 union select 3')",
       "3,select 1 union select 2 union select 3"},
      {"return drel_mysql_num_rows('delete from bonus')", "0,delete from bonus"},
      {"return drel_mysql_query('update bonus set bonusMinutesLeft=0')", "update bonus set bonusMinutesLeft=0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, script.run(c.chunk)) << c.chunk;
}

TEST_F(ScriptHelpers, AnInsertFromAScriptAndItsNumber) {
  EXPECT_EQ("insert into bonus values (0, '2', 'Script', 5, 'T1', 'xp')",
            script.run("return drel_mysql_query(\"insert into bonus values (0, '2', 'Script', 5, 'T1', 'xp')\")"));
  // The number is looked up over another connection, so the insert must be done before value()
  // runs.
  EXPECT_TRUE(settle());
  const std::string number = test_mariadb().value("select bonusNr from bonus where bonusOwner='Script'");
  // value() gives an empty string for a missing row and for a failed query alike; either ends the
  // test here.
  ASSERT_FALSE(number.empty());
  EXPECT_EQ(number, script.run("return drel_mysql_get_last_insert_id()"));
}

TEST_F(ScriptHelpers, AFailingQueryIsLoggedAndAnswersNothing) {
  EXPECT_EQ("0,selec nothing", script.run("return drel_mysql_query_return_int('selec nothing')"));
  EXPECT_EQ(1, log_count("Database error: You have an error in your SQL syntax"));
  EXPECT_EQ(DatabaseState::connected, database_state()) << "a bad query is no lost connection";
  EXPECT_EQ("1,select 1", script.run("return drel_mysql_num_rows('select 1')"));
}

TEST_F(ScriptHelpers, DeliveriesAndSubscriptionsFromAScript) {
  const SavedGlobal<ItemData> items(wl);
  // The key, the row's delItem and the Item counted below are one number: '1a5' is hex text
  // without a prefix, 0x1a5 or 421.
  wl.defs[0x1a5] = std::make_unique<item_def_struct>(0x1a5, "blade", ITEM_WEAPON);
  join_account(0, "Alice", "alice");
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delTo, delItem, delQty) values ('alice', '1a5', 3)"));
  // deliveries_check fills the item passed to it and returns the quantity. It leaves the delivery
  // waiting, so the send that follows still has 3 to hand over.
  EXPECT_EQ("3,1a5", script.run("local item = Item() local qty = deliveries_check(0, item, 0) "
                                "return qty, item:str()"));
  EXPECT_EQ("", script.run("deliveries_send_one(0)"));
  EXPECT_TRUE(settle());
  EXPECT_EQ(3, player_inventories[0].get_qty(Item(0x1a5)));
  EXPECT_EQ("0,0", script.run("local item = Item() local qty = deliveries_check(0, item, 0) "
                              "return qty, item:str()"));
  EXPECT_EQ("false,Nobody", script.run("return character_has_subscription('Nobody')"));
}

TEST_F(ScriptHelpers, ArgumentsOfTheWrongKindRaiseTheFunctionsError) {
  for (const char* name : {"drel_mysql_query", "drel_mysql_num_rows", "drel_mysql_query_return_int",
                           "drel_mysql_query_return_string", "character_has_subscription"}) {
    // {} passes a Lua table where a string is due; the error text comes back as the result of
    // run().
    const std::string result = script.run(std::string("return ") + name + "({})");
    EXPECT_NE(std::string::npos, result.find(std::string("error in function '") + name + "'")) << result;
  }
  EXPECT_NE(std::string::npos, script.run("return deliveries_check(0, 5, 0)").find("deliveries_check"));
}

}  // namespace
