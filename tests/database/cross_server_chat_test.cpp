// Global chat of other servers, pulled from the chat table every second: who sees which
// row in which words, and which rows are deleted.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "server/database/cross_server_chat.h"
#include "tests/database/database_fixture.h"

namespace {

using Lines = std::deque<std::string>;

class CrossServerChat : public DatabaseTest {
 protected:
  void add_row(const std::string& sender, const std::string& text, const std::string& server = SERVER_ID) {
    ASSERT_TRUE(test_mariadb().exec("insert into chat (chat_to_server_id, chat_from_account, chat_text) values ('" +
                                    server + "', '" + sender + "', '" + text + "')"))
        << test_mariadb().error();
  }
  std::string rows_left(const std::string& server = SERVER_ID) {
    return test_mariadb().value("select count(*) from chat where chat_to_server_id='" + server + "'");
  }
};

TEST_F(CrossServerChat, RowsReachTheReadyPlayersWhoHearGlobalChatAndDoNotIgnoreTheSender) {
  join_account(0, "Alice", "alice");
  join_account(1, "Bob", "bob").global_chat = false;
  join_account(2, "Carol", "carol").ignore_list = {"pest"};
  join_account(3, "Dave", "dave", false);  // still loading
  add_row("pest", "PD:(global): hello");
  add_row("friend", "zz:(global): unknown tag");
  add_row("friend", "no colon at all");
  add_row("friend", "reg:");
  add_row("friend", "A:two (global): and (global): here");
  add_row("friend", "PD:for another server", "T2");

  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ((Lines{"Mc(PD): hello", "Mc(global): unknown tag", "Mctwo (Alpha): and (Alpha): here"}), lines(0));
  EXPECT_EQ(Lines{}, lines(1));
  EXPECT_EQ((Lines{"Mc(global): unknown tag", "Mctwo (Alpha): and (Alpha): here"}), lines(2));
  EXPECT_EQ(Lines{}, lines(3));
  EXPECT_EQ("0", rows_left()) << "every row read is deleted, shown or not";
  EXPECT_EQ("1", rows_left("T2"));
}

TEST_F(CrossServerChat, EachServersTagPutsItsLabelInPlaceOfGlobal) {
  join_account(0, "Alice", "alice");
  const struct {
    const char* tag;
    const char* label;
  } cases[] = {{"reg", "(Reg):"}, {"PD", "(PD):"},         {"NG", "(NG):"},   {"A", "(Alpha):"},
               {"W", "(Weekly):"}, {"PvP", "(PvP):"}, {"tavo", "(Tavo):"}, {"pvp", "(global):"}};
  for (const auto& c : cases) add_row("friend", std::string(c.tag) + ":(global): hi");
  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  Lines expected;
  for (const auto& c : cases) expected.push_back(std::string("Mc") + c.label + " hi");
  EXPECT_EQ(expected, lines(0));
}

// Deleting "every row of this server" after the read would lose the rows other servers
// write while the pull runs: only the rows read go.
TEST_F(CrossServerChat, ARowWrittenDuringAPullComesWithTheNextOne) {
  join_account(0, "Alice", "alice");
  add_row("friend", "PD:first");
  std::vector<ChatRow> read;
  on_database_thread([&] { read = read_cross_server_chat(SERVER_ID); });
  ASSERT_EQ(1u, read.size());
  add_row("friend", "PD:second");
  for (const ChatRow& row : read) show_cross_server_chat(row);
  on_database_thread([&] { delete_cross_server_chat(read, SERVER_ID); });
  EXPECT_EQ(Lines{"Mcfirst"}, lines(0));
  EXPECT_EQ("1", rows_left());

  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ(Lines{"Mcsecond"}, lines(0));
  EXPECT_EQ("0", rows_left());
}

TEST_F(CrossServerChat, RowsThatComeWhileNobodyIsOnLineAreDroppedUnseen) {
  join_account(0, "Alice", "alice").in_use = false;  // connected, not in the game
  add_row("friend", "PD:anyone?");
  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ("0", rows_left());
  player_table[0].in_use = true;
  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ(Lines{}, lines(0));
}

// The table is filled by other servers: one pull takes a bounded number of rows, oldest
// first, and leaves the rest for the next second.
TEST_F(CrossServerChat, AFloodOfRowsIsTakenInBoundedPullsInOrder) {
  join_account(0, "Alice", "alice");
  const int total = CHAT_ROWS_PER_PULL + 20;
  std::string values;
  for (int i = 0; i < total; ++i) {
    if (i > 0) values += ",";
    values += "('" + std::string(SERVER_ID) + "', 'friend', 'PD:" + std::to_string(i) + "')";
  }
  ASSERT_TRUE(
      test_mariadb().exec("insert into chat (chat_to_server_id, chat_from_account, chat_text) values " + values));
  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ("20", rows_left());
  pull_cross_server_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ("0", rows_left());
  Lines expected;
  for (int i = 0; i < total; ++i) expected.push_back("Mc" + std::to_string(i));
  EXPECT_EQ(expected, lines(0));
}

// A chat table set up from an older db/schema.sql keeps no time of its rows: they cannot
// be removed by their age, which is said once, and said again once they can.
TEST_F(CrossServerChat, ATableWithoutItsRowsTimeIsSaidOnceUntilItHasItAgain) {
  const std::string add_time =
      "alter table chat add column if not exists chat_made timestamp not null default current_timestamp invisible";
  ASSERT_TRUE(test_mariadb().exec("alter table chat drop column chat_made")) << test_mariadb().error();
  struct PutBack {
    std::string statement;
    ~PutBack() { test_mariadb().exec(statement); }
  } put_back{add_time};
  for (int minute = 0; minute < 3; ++minute) {
    expire_unclaimed_chat();
    EXPECT_TRUE(settle());
  }
  EXPECT_EQ(1, log_count("The relayed chat rows nobody took cannot be removed (Unknown column 'chat_made'")) << log();
  ASSERT_TRUE(test_mariadb().exec(add_time)) << test_mariadb().error();
  expire_unclaimed_chat();
  EXPECT_TRUE(settle());
  EXPECT_EQ(1, log_count("The relayed chat rows nobody took are removed again.")) << log();
}

}  // namespace
