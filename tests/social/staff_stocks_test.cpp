// The two holds of the stocks on the real server: a dungeon master's count of seconds and
// the account's hold while two characters of one account are in the game. Neither ends
// the other, in either order; the staff's count outlasts the player's leaving, and an
// account's hold a player file kept from an older server does not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/strings.h"
#include "server/sessions/account_stocks.h"
#include "social/command_rows.h"
#include "tests/server/clock_shift_control.h"
#include "tests/social/social_server.h"
#include "world/creatures/health.h"

namespace {

using talk::Lines;

const std::string FREED = "M The other character of your account has left: you are free to move again.";

bool has_line(const Lines& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

class StaffStocks : public SocialServer {
 protected:
  void SetUp() override { start(); }

  // The stocks' status of the player, as the scripts read it ("probe").
  int stocks(const std::string& name) {
    const std::string probed = probe(name);
    const size_t at = probed.find(" stocks=");
    EXPECT_NE(std::string::npos, at) << probed;
    return at == std::string::npos ? -999 : std::atoi(probed.c_str() + at + 8);
  }
  // The player quits; back once the server has said he is gone.
  void leave(const std::string& name) {
    const std::string gone = name + " (id=";
    const int before = server_.count_in_log(gone);
    client(name).send("q");
    EXPECT_TRUE(server_.wait_for_log_count(gone, before + 1)) << server_.log();
    forget(name);
  }
  // The server's clock moved on by `seconds`, one second at a time, each second seen by a
  // round trip of every player still in the game (which keeps them from falling silent).
  void let_seconds_pass(int seconds, const std::vector<std::string>& players) {
    for (int s = 0; s < seconds; ++s) {
      ASSERT_TRUE(clock_.advance(1000));
      for (const std::string& name : players) heard(name);
    }
  }
  void put_in_stocks(int slot) { type("Dana", "/stocks " + std::to_string(slot)); }
  // The player's mana, as "probe" reports it.
  std::string mana(const std::string& name) {
    const std::string probed = probe(name);
    const size_t at = probed.find(" mana=");
    EXPECT_NE(std::string::npos, at) << probed;
    return at == std::string::npos ? "" : probed.substr(at + 6);
  }
  // Where the server has the player: its answer to his position question, "L level x y".
  std::string position(const std::string& name) {
    talk::heard(client(name), name);
    for (const std::string& l : talk::say(client(name), name, "^ i"))
      if (l.rfind("L ", 0) == 0) return l;
    return "";
  }

  ClockShiftControl clock_{server_};
};

// A second character of his account coming and going lets nobody out of the staff's
// stocks: the count goes on and frees him when it runs out.
TEST_F(StaffStocks, ASecondCharacterComingAndGoingLeavesTheStaffsCount) {
  enter("Dana", "testdm");
  const int anna = enter("Anna", "tester1");
  put_in_stocks(anna);
  EXPECT_GE(stocks("Anna"), 170);
  enter("Amy", "tester1");
  EXPECT_EQ(ACCOUNT_STOCKS, stocks("Anna"));
  EXPECT_EQ(ACCOUNT_STOCKS, stocks("Amy"));
  leave("Amy");
  const int left = stocks("Anna");
  EXPECT_GT(left, 0) << "the staff's count holds him still";
  EXPECT_LE(left, 180);
  EXPECT_FALSE(has_line(heard("Anna"), FREED));
  EXPECT_TRUE(has_line(type("Anna", "/trade Dana"), std::string("M ") + STOCKS_REFUSAL));
  // The count runs out in its own time.
  let_seconds_pass(left + 5, {"Anna", "Dana"});
  EXPECT_EQ(0, stocks("Anna"));
}

// The other order: the staff's count given while the account holds him runs out beneath
// the account's hold, which still holds him until his other character leaves.
TEST_F(StaffStocks, TheStaffsCountRunningOutLeavesTheAccountsHold) {
  enter("Dana", "testdm");
  const int anna = enter("Anna", "tester1");
  enter("Amy", "tester1");
  put_in_stocks(anna);
  EXPECT_EQ(ACCOUNT_STOCKS, stocks("Anna"));
  let_seconds_pass(185, {"Anna", "Amy", "Dana"});
  EXPECT_EQ(ACCOUNT_STOCKS, stocks("Anna"));
  EXPECT_TRUE(has_line(type("Anna", "/trade Amy"), std::string("M ") + STOCKS_REFUSAL));
  leave("Amy");
  EXPECT_TRUE(has_line(heard("Anna"), FREED));
  EXPECT_EQ(0, stocks("Anna"));
}

// A count the staff end while the account holds him ends theirs alone.
TEST_F(StaffStocks, TheStaffEndingTheirCountLeavesTheAccountsHold) {
  enter("Dana", "testdm");
  const int anna = enter("Anna", "tester1");
  put_in_stocks(anna);
  enter("Amy", "tester1");
  type("Dana", "/reset " + std::to_string(anna));
  EXPECT_EQ(ACCOUNT_STOCKS, stocks("Anna"));
  leave("Amy");
  EXPECT_EQ(0, stocks("Anna"));
}

// The value of a line of a player file ("KEY=value") set anew.
void set_in_file(std::string& text, const std::string& key, const std::string& value) {
  const size_t at = text.find("\n" + key + "=");
  ASSERT_NE(std::string::npos, at) << key;
  const size_t from = at + key.size() + 2;
  text.replace(from, text.find('\n', from) - from, value);
}

// A mage of level 10 with mana to spare, all he can hold (his file's more is cut to that),
// who knows Blink, Random Blink and Recall, his first mark on the road north of the market.
void make_mage(std::string& text) {
  set_in_file(text, "CLASS", "m");
  set_in_file(text, "LVL", "10");
  set_in_file(text, "MANABONUS", "300");
  set_in_file(text, "MANACUR", "30000");
  text += "SPELL=po\nSPELL=rp\nSPELL=kop\nMARK=20,10,1\n";
}

// The cast lines of the spells (their numbers in dat/spells.txt), aimed east of (x, y).
std::string blink_east(int x, int y) { return "M 39 1 " + std::to_string(x + 4) + " " + std::to_string(y); }
const std::string RANDOM_BLINK = "M 19 1", RECALL = "M 50 1";

// No request of a player held in the stocks moves him, whichever way it would: the spells
// that carry the caster off are refused with the stocks' answer before they cost him
// anything, and a dungeon master's own teleport, on his level and to another, is refused
// too; he stays where he stood. The staff still move him, and out of the stocks the same
// Blink takes him away.
TEST_F(StaffStocks, NoRequestOfOneHeldInTheStocksMovesHim) {
  enter("Dana", "testdm");
  const int mia = enter_at("Mia", "tester1", 1, 22, 13, make_mage);
  const int quinn = enter("Quinn", SUPER_USER);
  const std::string refusal = std::string("M ") + STOCKS_REFUSAL;

  put_in_stocks(mia);
  const std::string full = mana("Mia");
  for (const std::string& cast : {blink_east(22, 13), RANDOM_BLINK, RECALL}) {
    const Lines got = talk::say(client("Mia"), "Mia", cast);
    EXPECT_TRUE(has_line(got, refusal)) << cast << "\n" << testing::PrintToString(got);
    EXPECT_EQ("L 1 22 13", position("Mia")) << cast;
  }
  EXPECT_EQ(full, mana("Mia"));
  // The staff move her all the same.
  type("Dana", "/send " + std::to_string(mia) + " 24 13");
  EXPECT_EQ("L 1 24 13", position("Mia"));
  // Out of the stocks (and back at the reset level's bind point), Blink takes her east.
  type("Dana", "/reset " + std::to_string(mia));
  const std::string freed = position("Mia");
  int x = -1, y = -1;
  ASSERT_EQ(2, std::sscanf(freed.c_str(), "L 1 %d %d", &x, &y)) << freed;
  talk::say(client("Mia"), "Mia", blink_east(x, y));
  EXPECT_NE(freed, position("Mia"));

  put_in_stocks(quinn);
  const std::string before = position("Quinn");
  for (const char* tele : {"/tele 20 12", "/tele 5 5 2"}) {
    EXPECT_TRUE(has_line(type("Quinn", tele), refusal)) << tele;
    EXPECT_EQ(before, position("Quinn")) << tele;
  }
}

// The HEALTH line of a player file with the stocks' field set to `value`.
void set_stocks_in_file(const std::string& path, int value) {
  std::string text = slurp(path);
  const size_t line = text.find("\nHEALTH=");
  ASSERT_NE(std::string::npos, line) << text;
  size_t at = line + 8;
  for (int field = 0; field < HN_IN_STOCKS; ++field) at = text.find(':', at) + 1;
  text.replace(at, text.find(':', at) - at, std::to_string(value));
  spit(path, text);
}

// The staff's count is in his file: logging out and in again finds it. A -1 there is the
// account's hold an older server saved, which ended with the character who caused it.
TEST_F(StaffStocks, TheStaffsCountOutlastsHisLeavingAndAnOldAccountHoldDoesNot) {
  enter("Dana", "testdm");
  const int anna = enter("Anna", "tester1");
  put_in_stocks(anna);
  leave("Anna");
  come_back("Anna", "tester1");
  const int kept = stocks("Anna");
  EXPECT_GE(kept, 170);
  EXPECT_LE(kept, 180);
  // Saved while the account held him, the file keeps the staff's count, not the hold.
  enter("Amy", "tester1");
  leave("Anna");
  leave("Amy");
  come_back("Anna", "tester1");
  EXPECT_GT(stocks("Anna"), 0);
  leave("Anna");
  set_stocks_in_file(server_.path("splayers/Anna.plr"), ACCOUNT_STOCKS);
  come_back("Anna", "tester1");
  EXPECT_EQ(0, stocks("Anna"));
}

}  // namespace
