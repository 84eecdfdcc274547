// Global speech relayed to the game's other servers: one row of the chat table for every
// other server's tag, holding the speaker's account as it is and the line as players see it.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "social/chat.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "tests/database/database_fixture.h"

namespace {

class ChatRelay : public DatabaseTest {
 protected:
  // Joins a column of all rows in the order they were written, so one comparison checks their
  // number, order and content. The name goes into the statement as it is and must be a plain
  // column name.
  static std::string column(const std::string& name) {
    return test_mariadb().value("select group_concat(" + name + " order by chat_nr separator '|') from chat");
  }
};

TEST_F(ChatRelay, EveryOtherServerGetsARowOfGlobalSpeech) {
  // The quote in the account, like the one in "it's me" below, would end an SQL string early if it
  // were not escaped.
  join_account(0, "Alice", "o'brien");
  chat(0, "hi all", 'T', 0);
  EXPECT_TRUE(settle());
  EXPECT_EQ("reg|PD|NG|W|A|PvP|tavo", column("chat_to_server_id")) << "a tag of none of the servers: seven rows";
  EXPECT_EQ("o'brien|o'brien|o'brien|o'brien|o'brien|o'brien|o'brien", column("chat_from_account"));
  const std::string text = "T1:Alice (global): \x14hi all";
  EXPECT_EQ(text + "|" + text + "|" + text + "|" + text + "|" + text + "|" + text + "|" + text, column("chat_text"));

  // Without this the seven rows of the first speech would show up again in the columns read below.
  ASSERT_TRUE(test_mariadb().exec("delete from chat"));
  server_config.set("server_id", "PD");
  chat(0, "it's me", 'T', 0);
  EXPECT_TRUE(settle());
  EXPECT_EQ("reg|NG|W|A|PvP|tavo", column("chat_to_server_id")) << "none for the server itself";
  EXPECT_EQ("PD:Alice (global): \x14it's me", test_mariadb().value("select chat_text from chat limit 1"));
}

TEST_F(ChatRelay, OnlyGlobalSpeechThatIsHeardGoesOut) {
  join_account(0, "Alice", "alice").hp = 20;
  // Settling after each speech lets a row wrongly handed in reach the table before the single
  // count at the end, which covers all five cases.
  chat(0, "hello", 'L', 0);
  EXPECT_TRUE(settle());
  chat(0, "fs sword", 'T', 0);
  EXPECT_TRUE(settle());
  chat(0, "friends", 'P', 0);
  EXPECT_TRUE(settle());
  player_table[0].set_health(HN_WEREWOLF_FORM, 100);
  chat(0, "howl", 'T', 0);
  EXPECT_TRUE(settle());
  // Ends the werewolf form, so that only the gag can keep the last speech back.
  player_table[0].reset_health();
  player_table[0].set_health(HN_GAGGED, 100);
  chat(0, "let me speak", 'T', 0);
  EXPECT_TRUE(settle());
  EXPECT_EQ("0", test_mariadb().value("select count(*) from chat"));
}

}  // namespace
