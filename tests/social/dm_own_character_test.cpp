// The dungeon master's own character through the real server: his state, spells, items and
// a death of his own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/social/dm_commands_fixture.h"

namespace staff {
namespace {

// The compressed inventory line of a resent inventory ("x" and the packed list).
std::string inventory_line(const Lines& lines) { return first_starting(lines, "x"); }

TEST_F(DmCommands, HisOwnStatePerksBuffsAndStats) {
  Lines perks = {echo("/setperk")};
  for (int i = 0; i < 18; ++i) perks.push_back("M " + std::to_string(i) + (i == 3 ? " 1" : " 0"));
  expect_each("Dora", {
                          {"/invis 5", {echo("/invis 5"), "M self invisibility on"}},
                          {"/showhealth", {echo("/showhealth"), "M invisibility(6)=-1"}},
                          {"/i 0", {echo("/i 0"), "M self invisibility off"}},
                          {"/showhealth", {echo("/showhealth")}},
                          {"/invis", {echo("/invis"), "M usage: invis 0/1"}},
                          {"/setperk 3 1", {echo("/setperk 3 1"), "M p=3 v=1"}},
                          {"/setperk", perks},
                          {"/setperk 3 0", {echo("/setperk 3 0"), "M p=3 v=0"}},
                          {"/buff 1", {echo("/buff 1"), "M buffset=1 on"}},
                          {"/buff 1 0", {echo("/buff 1 0"), "M buffset=1 off"}},
                          {"/buff 9999 0", {echo("/buff 9999 0"), "M buff id 9999 out of range"}},
                          {"/buff", {echo("/buff"), "M buff id -1 out of range"}},
                          {"/setstat wis 5", {echo("/setstat wis 5"), "M usage: setstat dex/int/str val"}},
                          {"/setstat str", {echo("/setstat str"), "M usage: setstat dex/int/str val"}},
                          {"/setstat str -3", {echo("/setstat str -3"), "M usage: setstat dex/int/str val"}},
                          {"/setstat str 30", {echo("/setstat str 30")}},
                          {"/setstats 25 25 25", {echo("/setstats 25 25 25")}},
                          {"/rh", {echo("/rh")}},
                          {"/slots", {echo("/slots"), "M slots=0"}},
                          {"/evolve", {echo("/evolve"), "M evolve rc=1"}},
                          {"/swappet 2", {echo("/swappet 2"), "M swap pet 2 rc=1"}},
                      });
  // The wolf form comes and goes (in one line: a werewolf's emotes are growls).
  const Lines wolf = type("Dora", "/wolf;showhealth;wolf");
  EXPECT_NE(std::find(wolf.begin(), wolf.end(), "M werewolf(20)=-1"), wolf.end()) << testing::PrintToString(wolf);
  type("Dora", "/h {Dora} e 0");
  EXPECT_EQ(Lines{echo("/showhealth")}, type("Dora", "/showhealth"));
}

TEST_F(DmCommands, SpellsAreLearnedOnceAndEventsAppearOnHisSquare) {
  type("Dora", "/tele 10 6");
  type("Dora", "/unlearnspell deathtouch");
  const Lines learned = say("Dora", "/learnspell deathtouch");
  EXPECT_NE(first_starting(learned, "s "), "");
  EXPECT_EQ("M learn spell rc=0", talk::replies(learned).back());
  const Lines again = say("Dora", "/learnspell deathtouch");
  EXPECT_EQ("", first_starting(again, "s "));
  EXPECT_EQ("M learn spell rc=1", talk::replies(again).back());
  EXPECT_EQ("M learn spell rc=1", type("Dora", "/learnspell no such spell").back());
  EXPECT_EQ("M unlearn spell rc=0 (client not updated)", type("Dora", "/unlearnspell deathtouch").back());
  EXPECT_EQ("M unlearn spell rc=1 (client not updated)", type("Dora", "/unlearnspell deathtouch").back());
  // An event with only a type has subtype 0; the stealing event goes to him alone.
  EXPECT_EQ("E -1 10 6 5 0 -1 -1 4", first_starting(say("Dora", "/e 5"), "E "));
  EXPECT_EQ("E 0 10 6 22 0 -1 -1 4", first_starting(say("Dora", "/steal"), "E "));
  EXPECT_EQ((Lines{echo("/event"), "M usage: event [num] [subtype]"}), type("Dora", "/event"));
}

TEST_F(DmCommands, ItemsAreMadeListedAndDeletedAndQuestTokensRemoved) {
  EXPECT_EQ((Lines{echo("/di"), "M Inventory sync complete.", "M Inv deleted. Your ready items may be screwed."}),
            type("Dora", "/di"));
  // A quantity of 0 gives one.
  EXPECT_EQ("I 12e 1 0", first_starting(say("Dora", "/mi 12e 0"), "I "));
  expect_each("Dora", {
                          {"/mi 3ff", {echo("/mi 3ff"), "M Invalid item."}},
                          {"/mi", {echo("/mi"), "M usage: makeitem <code> <qty>"}},
                      });
  EXPECT_FALSE(inventory_line(say("Dora", "/si")).empty());
  // The four tokens of quest 2a: plain, start, kill and slaughter (the client is not shown them).
  for (const char* token : {"/mi 22a00127", "/mi 22a01127 3", "/mi 22a02127", "/mi 22a04127 2"}) type("Dora", token);
  EXPECT_EQ((Lines{echo("/dq 2a"), "M Done - plyr=Dora qid=2a."}), type("Dora", "/dq 2a"));
  expect_each("Dora", {
                          {"/dq", {echo("/dq"), "M Usage: /dq <quest id in hex> <plyr id (leave blank for self)>"}},
                          {"/dq 2a {free}", {echo("/dq 2a {free}"), "M id not found"}},
                          {"/dq zz {Anna}", {echo("/dq zz {Anna}"), "M Done - plyr=Anna qid=0."}},
                      });
  // One each of the 62 plain items from 700.
  const Lines ra = say("Dora", "/ra");
  int given = 0;
  for (const std::string& l : ra) given += starts_with(l, "I 7") ? 1 : 0;
  EXPECT_EQ(62, given);
  type("Dora", "/di");
}

// A server where death is for ever and no criminal time is configured.
class DmStrictServer : public DmCommands {
 protected:
  static void SetUpTestSuite() { start_yard(true); }
};

TEST_F(DmStrictServer, APermanentDeathLeavesHisSlotFreeAndUnflagged) {
  // Told to quit, he is no dungeon master any more: his words are not staff words.
  const std::string slot = std::to_string(slot_of("Dora"));
  const Lines died = say("Dora", "/die");
  EXPECT_NE(std::find(died.begin(), died.end(), "Q"), died.end());
  EXPECT_EQ((Lines{echo("/slots"), "M Unknown command /slots. /help lists the commands (in lower case)."}),
            type("Dora", "/slots"));
  EXPECT_EQ(std::string::npos, server().log().find("DM command (Dora) [slots]"));
  clients_->erase("Dora");
  ASSERT_TRUE(server().wait_for_log("(id=" + slot + ") quit/removed")) << server().log();
  // The next player takes the slot, as an ordinary player.
  auto zed = enter_account_on_level(server(), "Zed", "tester3", YARD, 14, 14);
  ASSERT_TRUE(zed);
  EXPECT_TRUE(server().wait_for_log("Zed has joined the game (id=" + slot)) << server().log();
  zed->send("+");
  talk::say(*zed, "Zed", "T /spawn");
  EXPECT_EQ(std::string::npos, server().log().find("DM command (Zed)"));
}

// Without a criminal time there is nothing to bar a player with.
TEST_F(DmStrictServer, PvpbarWithoutACriminalTimeOnlyPointsAtTheSetting) {
  expect_each("Mila", {
                          {"/pvpbar {Anna}", {echo("/pvpbar {Anna}"), "M Check server_config.griefer_crim_time; should be >0"}},
                          {"/pvpbar {free}", {echo("/pvpbar {free}"), "M ID out of range or not used."}},
                      });
}

}  // namespace
}  // namespace staff
