// The information commands through the real server: the list of players online four to a
// line, what staff see of everyone (hidden dungeon masters too), the clan's own list, and
// the reports of titles, ears, achievements, criminal time, buffs and perks.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "common/strings.h"
#include "tests/server/clock_shift_control.h"
#include "tests/social/player_commands.h"

namespace {

using talk::Lines;

class InfoCommands : public PlayerCommands {};

TEST_F(InfoCommands, WhoListsFourALineAndTheClanListOnlyTheClan) {
  start_with();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  enter("Cy", "tester3");
  EXPECT_EQ((Lines{"M /who ", "M Anna, Bert, Cy", "M 3 player(s) online."}), type("Anna", "/who"));
  enter("Dee", "tester4");
  EXPECT_EQ((Lines{"M /w ", "M Anna, Bert, Cy, Dee", "M 4 player(s) online."}), type("Cy", "/w"));
  enter("Eve", "tester5");
  // The line of four keeps its separator when more follow.
  EXPECT_EQ((Lines{"M /who ", "M Anna, Bert, Cy, Dee, ", "M Eve", "M 5 player(s) online."}), type("Bert", "/who"));

  type("Anna", "/createclan ABCD");
  EXPECT_EQ((Lines{"M /wc ", "M Anna", "M 1 clan member(s) online."}), type("Anna", "/wc"));
  EXPECT_EQ((Lines{"M /wc ", "M 0 clan member(s) online."}), type("Eve", "/wc"));
}

// Staff see everyone in the detailed form, the hidden dungeon master too, whom nobody
// counts; a dungeon master sees for how long a player has been idle, the others only that
// he is away.
TEST_F(InfoCommands, StaffSeeEveryoneInDetailAndTheIdleTime) {
  ClockShiftControl clock(server_);
  start_with();
  enter("Anna", "tester1");
  enter("Gil", "testgm");
  enter("Dora", "testdm");
  enter("Quinn", SUPER_USER, log_on_hidden);
  EXPECT_EQ((Lines{"M /who ", "M Anna, GM Gil, DM Dora", "M 3 player(s) online."}), type("Anna", "/who"));
  const Lines gm = type("Gil", "/who");
  ASSERT_EQ(6u, gm.size()) << ::testing::PrintToString(gm);
  EXPECT_EQ("M 00 Anna (tester1) (127.0.0.1)", gm[1]);
  EXPECT_EQ("M 01 GM Gil (testgm) (127.0.0.1)", gm[2]);
  EXPECT_EQ("M 02 DM Dora (testdm) (127.0.0.1)", gm[3]);
  EXPECT_EQ("M 03 DM Quinn (qorvanth) (127.0.0.1)", gm[4]);
  EXPECT_EQ("M 3 player(s) online.", gm[5]);
  const Lines dm = type("Dora", "/who");
  ASSERT_EQ(6u, dm.size()) << ::testing::PrintToString(dm);
  EXPECT_EQ(0u, dm[1].find("M 00 Anna (tester1) (Riverford : ")) << dm[1];
  EXPECT_EQ(0u, dm[4].find("M 03 DM Quinn (qorvanth) (Riverford : ")) << dm[4];

  // Over five minutes pass, a second each time the server's loop runs, with Anna silent but
  // for her client's keep-alive; Dora's emote marks each second's end.
  for (int second = 0; second < 315; ++second) {
    ASSERT_TRUE(clock.advance(1000));
    if (second % 10 == 0)
      for (const char* name : {"Anna", "Gil", "Quinn"}) client(name).send("|");
    talk::heard(client("Dora"), "Dora");
  }
  EXPECT_EQ(0u, type("Dora", "/who").at(1).find("M 00 Anna (idle 5 min) (tester1) (Riverford : "));
  EXPECT_EQ("M 00 Anna [AFK] (tester1) (127.0.0.1)", type("Gil", "/who").at(1));
}

TEST_F(InfoCommands, ReportsOfTheCharacter) {
  start_with();
  enter("Anna", "tester1");
  // A title code of its own is no title command: only the echo.
  EXPECT_EQ((Lines{"M /titles x"}), type("Anna", "/titles x"));
  // The custom titles, then a title for every skill he has some of (a new character has
  // some of each: swords and maces come first).
  lua("Anna", "p.title = '2::Hero::::Sage'");
  const std::string titles = window_text(raw("Anna", "/titles"));
  EXPECT_EQ(0u, titles.find("Available titles:\n\nPlease note the code\n(eg s2) for the title you want, then use the "
                            "/settitle command.\n\nd0) default\nc1) Hero\nc3) Sage\ns1) swords Adept\ns2) maces Adept\n"))
      << titles;
  lua("Anna", "p.title = 'the Old'");
  EXPECT_NE(std::string::npos, window_text(raw("Anna", "/titles")).find("d0) default\nc1) the Old\ns1) swords Adept\n"));

  EXPECT_EQ("Ears:\n--------------------\n\n\nNone\n", window_text(raw("Anna", "/ears")));
  lua("Anna", "for _, n in ipairs({'Bert', 'Cy'}) do local ear = make_code(295, 9, 0, 0) ear:setName(n .. ' ear') "
              "give_item(id, ear, 1) end");
  EXPECT_EQ("Ears:\n--------------------\n\nBert ear\nCy ear\n\nTotal: 2\n", window_text(raw("Anna", "/ears")));

  // The criminal time counts down each second: 90 minutes and 59 seconds reads 90
  // minutes however slowly the lines before it went.
  lua("Anna", "p:set_health(14, 5459) p.perks[1] = true p.perks[17] = true");
  expect_each("Anna", {
                          {"/eggs", {"M /eggs ", "M No achievements yet."}},
                          {"/crimtime", {"M /crimtime ", "M Crim time: 90 minutes (1.5 hours)"}},
                          {"/buffs", {"M /buffs ", "M No buffs."}},
                          {"/perks", {"M /perks ", "M Your perks:", "M Dual wield", "M Vampire"}},
                      });
  // The buffs count down each second too: a busy machine may take one or two between
  // setting them and asking.
  lua("Anna", "p:set_buff(2, 30) p:set_buff(1, 300)");
  const Lines buffs = type("Anna", "/buffs");
  ASSERT_EQ(4u, buffs.size()) << testing::PrintToString(buffs);
  EXPECT_EQ((Lines{"M /buffs ", "M Your buffs:"}), Lines(buffs.begin(), buffs.begin() + 2));
  EXPECT_TRUE(std::regex_match(buffs[2], std::regex(R"(M Clever \(intelligence\+2, (29[0-9]|300)s left\))"))) << buffs[2];
  EXPECT_TRUE(std::regex_match(buffs[3], std::regex(R"(M Greater Heal cool-off \((2[0-9]|30)s left\))"))) << buffs[3];
}

// A quest of the test's own (its id in hexadecimal, as quest files write it): no giver on any
// loaded level, a goal square far away.
std::string quest_file(const std::string& id, const std::string& goal) {
  return "id " + id + " Q" + id + "\nxp 1\nnpc 201\nGiver" + id + "\nword\nloc 1 1 99\ngoal " + goal +
         "\nrewardtype item\nreward 100 1\ninfinite 0\nrequires 0\nOffer " + id + "\nDone.\nAgain.\n \n \nHello.\n";
}

TEST_F(InfoCommands, QuestReportsReadTheTokens) {
  // Quests 0x40-0x58 and a kill quest 0x60 against "Grub".
  for (int id = 0x40; id <= 0x58; ++id) {
    const std::string hex = sprintf_to_string("%x", id);
    spit(server_.path("quests/test_" + hex + ".txt"), quest_file(hex, "goto 1 1 99"));
  }
  spit(server_.path("quests/test_60.txt"), quest_file("60", "kill 1 1 99 220 Grub 45c 0"));
  start_with();
  enter("Anna", "tester1");
  EXPECT_EQ("ACTIVE QUESTS\nNone!\n", window_text(raw("Anna", "/aq")));
  EXPECT_EQ((Lines{"M /killtargets ", "M None."}), type("Anna", "/killtargets"));
  // Active 0x40 and 0x60, finished 0x41; a token of a quest nobody wrote is passed over.
  EXPECT_EQ(Lines{}, lua("Anna", "give_item(id, make_code(295, 1, 0, 0x40), 1) give_item(id, make_code(295, 0, 0, 0x41), 1) "
                                 "give_item(id, make_code(295, 1, 0, 0x20), 1) give_item(id, make_kill_token(0x60), 1)"));
  const std::string one_active = "ACTIVE QUESTS\nQ40 (Giver40)\n\"Offer 40\"\n";
  const std::string one_completed = "COMPLETED QUESTS\nQ41 (Giver41)\n";
  EXPECT_EQ(one_active, window_text(raw("Anna", "/aq")));
  EXPECT_EQ(one_completed, window_text(raw("Anna", "/cq")));
  EXPECT_EQ((Lines{"M /killtargets ", "M Grub"}), type("Anna", "/killtargets"));
  // "q": the active part padded to its page (19 line feeds after one quest), then the rest.
  EXPECT_EQ(one_active + std::string(19, '\n') + one_completed, window_text(raw("Anna", "/q")));
  // With 25 active quests, 15 line feeds.
  EXPECT_EQ(Lines{}, lua("Anna", "for q = 0x42, 0x58 do give_item(id, make_code(295, 1, 0, q), 1) end "
                                 "give_item(id, make_code(295, 1, 0, 0x41), 1)"));
  const std::string all = window_text(raw("Anna", "/q"));
  // The last active entry ends with its offer's quotation mark and a line feed; the padding
  // follows.
  const size_t completed = all.find("COMPLETED QUESTS");
  ASSERT_NE(std::string::npos, completed) << all;
  const size_t last_quote = all.rfind('"', completed);
  ASSERT_NE(std::string::npos, last_quote) << all;
  EXPECT_EQ(std::string(1 + 15, '\n'), all.substr(last_quote + 1, completed - last_quote - 1));
  EXPECT_EQ(2 * 25, std::count(all.begin(), all.begin() + static_cast<long>(completed), '"')) << "25 offers";
}

}  // namespace
