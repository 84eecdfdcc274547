// The ignore list through the real server and the database: the commands that fill and
// empty it (by account: every character of an ignored account is ignored), its rows in
// ignorePlayer, and the whispers it turns away (but not a dungeon master's).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "services/database/player_waits.h"
#include "services/database/query_thread.h"
#include "tests/common/temp_dir.h"
#include "tests/database/server_with_database.h"
#include "tests/social/talk.h"

namespace {

using talk::Lines;
using Rows = std::vector<std::vector<std::string>>;

class IgnoreList : public ServerWithDatabase {
 protected:
  void SetUp() override {
    ServerWithDatabase::SetUp();
    spit(server.path("sdat/dms.txt"), "testdm\n");
    add_account("o'neil", "oneil-pw");
    server.remove_spawners();
    ASSERT_TRUE(server.start_listening()) << server.log();
  }
  TestClient& join(const std::string& character, const std::string& account, const std::string& password) {
    TestClient& c = clients_[character];
    EXPECT_TRUE(enter(c, new_warrior(account, password, character)));
    for (auto& [name, other] : clients_) talk::heard(other, name);
    return c;
  }
  Lines type(const std::string& character, const std::string& text) {
    return talk::replies(talk::say(clients_[character], character, "T " + text));
  }
  Lines heard(const std::string& character) {
    return talk::replies(talk::heard(clients_[character], character));
  }
  // The player of the account quits; back once the server has removed him.
  void quit(const std::string& character, const std::string& account) {
    clients_[character].send("q");
    EXPECT_TRUE(server.wait_for_log("ac=" + account + ", lvl=1) quit/removed.")) << server.log();
  }
  // Reads the client's lines until `count` of them hold the text; false at the deadline.
  static bool count_lines(TestClient& client, const std::string& text, int count) {
    for (int seen = 0; seen < count; ++seen)
      if (!wait_for_line(client, text, 30000)) return false;
    return true;
  }
  static Rows ignored_rows() {
    return test_mariadb().rows("select igNote, igIgnorer, igCharName, igAcctName from ignorePlayer order by igNr");
  }

  std::map<std::string, TestClient> clients_;
};

TEST_F(IgnoreList, IgnoringAnAccountKeepsItsWhispersAwayUntilUnignored) {
  join("Anna", "tester1", "tester1-pw");
  join("Bert", "tester2", "tester2-pw");
  join("Cara", "o'neil", "oneil-pw");
  join("Dora", "testdm", "testdm-pw");
  const talk::Step steps[] = {
      {"/ignore", {"M /ignore ", "M There is no one on your ignore list."}},
      {"/ignore Nobody", {"M /ignore Nobody", "M Player not found (they must be logged in)!"}},
      {"/ignore Bert", {"M /ignore Bert", "M Done: Bert (and all their alts) added to your ignore list."}},
      {"/ignore Cara", {"M /ignore Cara", "M Done: Cara (and all their alts) added to your ignore list."}},
      {"/ignore Dora", {"M /ignore Dora", "M Done: Dora (and all their alts) added to your ignore list."}},
      {"/ignore Bert", {"M /ignore Bert", "M Bert's account is already on your ignore list."}},
      {"/ignore", {"M /ignore ", "M Currently ignoring:", "M Bert", "M Cara", "M Dora"}},
  };
  for (const auto& s : steps) EXPECT_EQ(s.expected, type("Anna", s.text)) << s.text;
  EXPECT_EQ((Rows{{"", "tester1", "Bert", "tester2"}, {"", "tester1", "Cara", "o'neil"}, {"", "tester1", "Dora", "testdm"}}),
            ignored_rows());

  EXPECT_EQ((Lines{"M /msg Anna hi", "M Anna has you on ignore!"}), type("Bert", "/msg Anna hi"));
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Anna has you on ignore!"}), type("Cara", "/msg Anna hi"));
  EXPECT_EQ(Lines{}, heard("Anna"));
  // A dungeon master is heard all the same.
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Message sent to Anna!", "W1Dora (whisper): hi"}), type("Dora", "/msg Anna hi"));
  EXPECT_EQ((Lines{std::string("W Dora \x16") + "hi"}), heard("Anna"));

  // Another character of Bert's account is ignored with it.
  quit("Bert", "tester2");
  join("Bertie", "tester2", "tester2-pw");
  EXPECT_EQ((Lines{"M /ignore Bertie", "M Bertie's account is already on your ignore list."}),
            type("Anna", "/ignore Bertie"));
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Anna has you on ignore!"}), type("Bertie", "/msg Anna hi"));

  // A row naming Bertie too (another server may have written it): unignoring either name
  // takes the whole account off the list.
  ASSERT_TRUE(test_mariadb().exec(
      "insert into ignorePlayer (igIgnorer, igCharName, igAcctName) values ('tester1', 'Bertie', 'tester2')"));
  EXPECT_EQ((Lines{"M /unignore Bertie", "M Done."}), type("Anna", "/unignore Bertie"));
  EXPECT_EQ("0", test_mariadb().value("select count(*) from ignorePlayer where igAcctName = 'tester2'"));
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Message sent to Anna!", "W1Bertie (whisper): hi"}),
            type("Bertie", "/msg Anna hi"));
  EXPECT_EQ((Lines{std::string("W Bertie \x16") + "hi"}), heard("Anna"));

  const talk::Step unignores[] = {
      {"/unignore Bert", {"M /unignore Bert", "M Bert is not on your ignore list."}},
      {"/unignore", {"M /unignore ", "M Usage: /unignore <playername>"}},
      {"/unignore B-rt", {"M /unignore B-rt", "M Invalid player name!"}},
      {"/unignore Cara", {"M /unignore Cara", "M Done."}},
  };
  for (const auto& u : unignores) EXPECT_EQ(u.expected, type("Anna", u.text)) << u.text;
  EXPECT_EQ((Rows{{"", "tester1", "Dora", "testdm"}}), ignored_rows());
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Message sent to Anna!", "W1Cara (whisper): hi"}), type("Cara", "/msg Anna hi"));
  EXPECT_EQ(0, log_count("Database error")) << server.log();
}

// Four players flood the database with a line of 80 requests each (near the longest line
// a packet holds) while it answers nothing: each meets the refusal himself once his own
// share is full, and a fifth player's request still finds room in the queue and is
// answered once the database is back.
TEST_F(IgnoreList, AFlooderMeetsTheRefusalHimselfAndOthersAreServed) {
  const char* flooders[] = {"Anna", "Bert", "Carl", "Dave"};
  for (int i = 0; i < 4; ++i) {
    const std::string account = "tester" + std::to_string(i + 1);
    join(flooders[i], account, account + "-pw");
  }
  join("Emma", "tester5", "tester5-pw");
  std::string flood;
  constexpr int REQUESTS = 80;
  for (int i = 0; i < REQUESTS; ++i) flood += (i == 0 ? "" : ";") + std::string("/unignore z");
  ASSERT_TRUE(test_mariadb().pause());
  for (const char* name : flooders) clients_[name].send("T " + flood);
  for (const char* name : flooders)
    EXPECT_TRUE(count_lines(clients_[name], DATABASE_BUSY_TEXT, REQUESTS - PLAYER_DATABASE_SHARE)) << name;
  // Sent only once every flood has been handed in (or refused).
  clients_["Emma"].send("T /ignore");
  ASSERT_TRUE(test_mariadb().resume());
  std::vector<std::string> seen;
  // The database may have been away for a while on a busy machine, never busy for her.
  const bool answered = wait_for_line(clients_["Emma"], "M There is no one on your ignore list.", 30000, &seen) ||
                        std::find(seen.begin(), seen.end(), std::string("M ") + DATABASE_AWAY_TEXT) != seen.end();
  EXPECT_TRUE(answered) << server.log();
  EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), std::string("M ") + DATABASE_BUSY_TEXT));
  for (const char* name : flooders)
    EXPECT_EQ(1, log_count(std::string(name) + " has " + std::to_string(PLAYER_DATABASE_SHARE) +
                           " database requests waiting: unignore refused"))
        << server.log();
  EXPECT_EQ(0, log_count("The database's queue is full")) << server.log();
}

// What /help says ignoring does is what it does: the ignored account's whispers and its
// global and trade lines no longer reach the player; its speech nearby and in their party
// still does.
TEST_F(IgnoreList, TheHelpSaysWhichOfTheIgnoredsLinesStayAway) {
  join("Anna", "tester1", "tester1-pw");
  join("Bert", "tester2", "tester2-pw");
  const Lines help = type("Anna", "/help ignore");
  ASSERT_EQ(2u, help.size()) << ::testing::PrintToString(help);
  for (const char* named : {"whispers", "global", "trade", "nearby", "party"})
    EXPECT_NE(std::string::npos, help[1].find(named)) << named << " in " << help[1];
  type("Anna", "/global 1");
  type("Anna", "/tradechan 1");
  type("Bert", "/invite Anna");
  type("Anna", "/accept");
  heard("Bert");
  EXPECT_EQ((Lines{"M /ignore Bert", "M Done: Bert (and all their alts) added to your ignore list."}),
            type("Anna", "/ignore Bert"));

  EXPECT_EQ((Lines{"M /msg Anna psst", "M Anna has you on ignore!"}), type("Bert", "/msg Anna psst"));
  for (const char* line : {"/g to all", "/t wtb bread", "close by", "/p to the party"}) type("Bert", line);
  std::string anna_heard;
  for (const std::string& l : talk::heard(clients_["Anna"], "Anna")) anna_heard += l + "\n";
  EXPECT_EQ(std::string::npos, anna_heard.find("psst")) << anna_heard;
  EXPECT_EQ(std::string::npos, anna_heard.find("to all")) << anna_heard;
  EXPECT_EQ(std::string::npos, anna_heard.find("wtb bread")) << anna_heard;
  EXPECT_NE(std::string::npos, anna_heard.find("close by")) << anna_heard;
  EXPECT_NE(std::string::npos, anna_heard.find("to the party")) << anna_heard;
}

// The list read at login holds the account, so a whisper is refused at once after it.
TEST_F(IgnoreList, TheListReadAtLoginRefusesWhispers) {
  ASSERT_TRUE(test_mariadb().exec(
      "insert into ignorePlayer (igIgnorer, igCharName, igAcctName) values ('tester1', 'Olaf', 'tester2')"));
  join("Anna", "tester1", "tester1-pw");
  join("Bert", "tester2", "tester2-pw");
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Anna has you on ignore!"}), type("Bert", "/msg Anna hi"));
  EXPECT_EQ((Lines{"M /ignore ", "M Currently ignoring:", "M Olaf"}), type("Anna", "/ignore"));
}

}  // namespace
