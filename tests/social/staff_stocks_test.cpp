// The two holds of the stocks on the real server: a dungeon master's count of seconds and
// the account's hold while two characters of one account are in the game. Neither ends
// the other, in either order; the staff's count outlasts the player's leaving, and an
// account's hold a player file kept from an older server does not. Where he stands: no
// request of his own moves one held there, nor a cast his weapon queued, nor another
// player's Lasso. Death does not hold him longer: both holds run on while he is dead, and
// he rises on his square while they hold him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/message_colours.h"
#include "common/strings.h"
#include "server/sessions/account_stocks.h"
#include "social/command_rows.h"
#include "tests/server/clock_shift_control.h"
#include "tests/social/social_server.h"
#include "world/creatures/health.h"

namespace {

using talk::Lines;

const std::string DIED = std::string("M ") + COLOUR_DEATH + "You have died! Press Alt-F1 to resurrect.";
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
  // The dungeon master kills the player; back once he has been told.
  void kill(const std::string& name, int slot) {
    type("Dana", "/kill " + std::to_string(slot));
    EXPECT_TRUE(has_line(heard(name), DIED)) << name << " did not die";
  }
  // The dead player asks to come back ("^ d", Alt-F1): where the server told him he rose
  // ("L level x y", from its level line "K 0 file level x y ..."), empty when he did not
  // rise ("r").
  std::string rises(const std::string& name) {
    talk::heard(client(name), name);
    bool rose = false;
    std::string told;
    for (const std::string& l : talk::say(client(name), name, "^ d")) {
      int file = 0, level = 0, x = 0, y = 0;
      rose = rose || l == "r";
      if (std::sscanf(l.c_str(), "K 0 %d %d %d %d", &file, &level, &x, &y) == 4)
        told = "L " + std::to_string(level) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    return rose ? told : "";
  }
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
// the account's hold, which still holds him until his other character leaves. The count
// runs on while he lies dead, and, dead, he rises on his square, the account holding him
// still.
TEST_F(StaffStocks, TheStaffsCountRunningOutLeavesTheAccountsHold) {
  enter("Dana", "testdm");
  const int anna = enter_at("Anna", "tester1", 1, 22, 13);
  enter("Amy", "tester1");
  put_in_stocks(anna);
  EXPECT_EQ(ACCOUNT_STOCKS, stocks("Anna"));
  let_seconds_pass(90, {"Anna", "Amy", "Dana"});
  kill("Anna", anna);
  let_seconds_pass(95, {"Anna", "Amy", "Dana"});
  EXPECT_EQ(ACCOUNT_STOCKS, stocks("Anna"));
  EXPECT_EQ("L 1 22 13", rises("Anna"));
  EXPECT_EQ("L 1 22 13", position("Anna"));
  EXPECT_EQ(ACCOUNT_STOCKS, stocks("Anna"));
  EXPECT_TRUE(has_line(type("Anna", "/trade Amy"), std::string("M ") + STOCKS_REFUSAL));
  leave("Amy");
  EXPECT_TRUE(has_line(heard("Anna"), FREED));
  EXPECT_EQ(0, stocks("Anna"));
}

// One who dies in the staff's stocks (a wound bleeds him out) is not held there for ever:
// their count runs on while he is dead; he rises at once, as any dead player may, but on
// his own square, or beside it when another stands there, still held; and once the count
// is over, dead again, he rises where a free player rises.
TEST_F(StaffStocks, OneWhoDiesInTheStocksRisesOnHisSquareAndGoesFreeWhenTheCountEnds) {
  enter("Dana", "testdm");
  const int mia = enter_at("Mia", "tester1", 1, 22, 13);
  const std::string m = std::to_string(mia);
  put_in_stocks(mia);
  type("Dana", "/h " + m + " 21 3c");  // wounded (status 0x21) for a minute
  bool died = false;
  for (int second = 0; second < 30 && !died; ++second) {
    ASSERT_TRUE(clock_.advance(1000));
    died = has_line(heard("Mia"), DIED);
  }
  ASSERT_TRUE(died) << "the wound never bled him out";

  const int dead_at = stocks("Mia");
  let_seconds_pass(4, {"Mia", "Dana"});
  const int later = stocks("Mia");
  EXPECT_LT(later, dead_at) << "the count waits while he is dead";
  EXPECT_GT(later, 0);
  EXPECT_EQ("L 1 22 13", rises("Mia"));
  EXPECT_EQ("L 1 22 13", position("Mia"));
  EXPECT_GT(stocks("Mia"), 0) << "risen, he is held still";

  // Dead again, with another on his square: he rises beside it, on his side of any wall.
  kill("Mia", mia);
  type("Dana", "/tele 22 13");
  ASSERT_EQ("L 1 22 13", position("Dana"));
  const std::string beside = rises("Mia");
  EXPECT_EQ(beside, position("Mia"));
  int x = -1, y = -1;
  ASSERT_EQ(2, std::sscanf(beside.c_str(), "L 1 %d %d", &x, &y)) << beside;
  EXPECT_EQ(1, std::max(std::abs(x - 22), std::abs(y - 13))) << x << "," << y;
  EXPECT_GT(stocks("Mia"), 0);

  // The count runs out while he is dead: he is free, and rises where a free player rises.
  type("Dana", "/h " + m + " 1c 3");
  kill("Mia", mia);
  for (int second = 0; second < 10 && stocks("Mia") != 0; ++second) let_seconds_pass(1, {"Mia", "Dana"});
  ASSERT_EQ(0, stocks("Mia")) << "the count never ran out while he was dead";
  const std::string freed = rises("Mia");
  EXPECT_EQ(freed, position("Mia"));
  ASSERT_EQ(2, std::sscanf(freed.c_str(), "L 1 %d %d", &x, &y)) << freed;
  EXPECT_GT(std::max(std::abs(x - 22), std::abs(y - 13)), 3) << x << "," << y;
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

// The stocks' server with the crystal rod made quick enough that the spell it is enchanted
// with goes off at every magic hit of a polymorphed wielder (the chance falls as the
// weapon's speed number grows), and with no level asked of whoever wields an enchanted
// weapon. Such a spell waits in his queue of casts until his next second, when his timer
// casts it for him, outside any request of his.
class StocksQueuedCasts : public StaffStocks {
 protected:
  void SetUp() override {
    prepare(true);
    const std::string config = server_.path("server.cfg");
    std::string settings = slurp(config);
    const size_t level_req = settings.find("\ndisable_level_req=0\n");
    ASSERT_NE(std::string::npos, level_req);
    settings.replace(level_req, 21, "\ndisable_level_req=1\n");
    spit(config, settings);
    const std::string weapons = server_.path("dat/weapons.txt");
    std::string text = slurp(weapons);
    const std::string rod = "crystal_rod\tm\t1d5\t1\t250\tm\t2\t";
    const size_t at = text.find(rod + "2\t");
    ASSERT_NE(std::string::npos, at) << "the crystal rod's row";
    text.replace(at, rod.size() + 2, rod + "20\t");
    spit(weapons, text);
    ASSERT_TRUE(server_.start_listening()) << server_.log();
  }
  // Back when the player has heard the line, among what he heard before or from now on,
  // the server's clock moved on a second at a time; false when it never came.
  bool hears(const std::string& name, const std::string& wanted, const Lines& before) {
    if (has_line(before, wanted)) return true;
    for (int second = 0; second < 5; ++second) {
      if (!clock_.advance(1000)) return false;
      if (has_line(talk::heard(client(name), name), wanted)) return true;
    }
    return false;
  }
};

// A mage of level 10 with mana to spare who knows Zap, wielding a crystal rod enchanted
// with Charge (spell 0x10: magic-property kind 8 in bits 16-19, the spell in bits 20-26)
// and his other hand free.
void make_charging_mage(std::string& text) {
  set_in_file(text, "CLASS", "m");
  set_in_file(text, "LVL", "10");
  set_in_file(text, "MANABONUS", "300");
  set_in_file(text, "MANACUR", "30000");
  set_in_file(text, "WEAPON", "0108000f");
  set_in_file(text, "SHIELD", "00000000");
  text += "SPELL=zap\nITEM=0108000f 1\n";
}

// The Charge his weapon queued at his magic hit is cast by his timer while he is held in
// the stocks: it is refused with the stocks' answer, and he stays where he stood, though
// the rush east to the creature he hit lay open.
TEST_F(StocksQueuedCasts, AQueuedChargeInTheStocksLeavesHimOnHisSquare) {
  enter("Dana", "testdm");
  const int milo = enter_at("Milo", "tester1", 1, 22, 13, make_charging_mage);
  std::string horse;
  for (const std::string& l : type("Dana", "/spawn 221 1 n"))
    if (l.rfind("M spawned [", 0) == 0) horse = l.substr(l.find(" id=") + 4);
  ASSERT_FALSE(horse.empty());
  type("Dana", "/send " + horse + " 25 13");
  type("Dana", "/h " + horse + " 4 3e8");  // held: it stays on its square
  type("Dana", "/h " + std::to_string(milo) + " 7 258");  // polymorphed
  put_in_stocks(milo);

  // Zap (spell 0xe) at the horse.
  const Lines zapped = talk::say(client("Milo"), "Milo", "M 14 1 25 13 " + horse);
  EXPECT_TRUE(hears("Milo", std::string("M ") + STOCKS_REFUSAL, zapped))
      << testing::PrintToString(zapped) << server_.log();
  EXPECT_EQ("L 1 22 13", position("Milo"));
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

// Level 10, in for PvP or not.
void in_for_pvp(std::string& text) {
  set_in_file(text, "LVL", "10");
  set_in_file(text, "PVP", "1");
}
void out_of_pvp(std::string& text) {
  set_in_file(text, "LVL", "10");
  set_in_file(text, "PVP", "0");
}
// A hunter in for PvP, with the energy for a few casts of Lasso, which he knows.
void make_hunter(std::string& text) {
  in_for_pvp(text);
  set_in_file(text, "CLASS", "g");
  set_in_file(text, "ENERGY", "100");
  text += "SPELL=lasso\n";
}
// Lasso (spell 0x35) cast at the player of the slot on (x, y).
std::string lasso(int x, int y, int slot) {
  return "M 53 1 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(slot);
}

// Another player's Lasso pulls a free player next to him but leaves one held in the stocks
// where the staff put him, even when he has gone in for PvP since: the stocks let him
// choose that, and it gives nobody a hold on him.
TEST_F(StaffStocks, AnotherPlayersLassoLeavesOneHeldInTheStocksOnHisSquare) {
  enter("Dana", "testdm");
  enter_at("Hal", "tester1", 1, 20, 12, make_hunter);
  const int tom = enter_at("Tom", "tester2", 1, 24, 12, out_of_pvp);
  const int fay = enter_at("Fay", "tester3", 1, 16, 12, in_for_pvp);

  put_in_stocks(tom);
  EXPECT_TRUE(has_line(type("Tom", "/pvp 1"), "M You may now engage in PvP combat!"));
  const Lines got = talk::say(client("Hal"), "Hal", lasso(24, 12, tom));
  EXPECT_TRUE(has_line(got, "M Lasso failed!")) << testing::PrintToString(got);
  EXPECT_EQ("L 1 24 12", position("Tom"));

  talk::say(client("Hal"), "Hal", lasso(16, 12, fay));
  EXPECT_EQ("L 1 19 12", position("Fay")) << "a free target is pulled beside the caster";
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
