// The information commands through the real server: the list of players online four to a
// line, what staff see of everyone (hidden dungeon masters too), the clan's own list, and
// the reports of titles, ears, achievements, criminal time, buffs and perks.
#include <gtest/gtest.h>

#include <string>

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
  enter("Quinn", SUPER_USER, true);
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
      for (const char* name : {"Anna", "Gil", "Quinn"}) clients_.at(name)->send("|");
    talk::heard(*clients_.at("Dora"), "Dora");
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

  lua("Anna", "p:set_health(14, 5400) p.perks[1] = true p.perks[17] = true");
  expect_each("Anna", {
                          {"/eggs", {"M /eggs ", "M No achievements yet."}},
                          {"/crimtime", {"M /crimtime ", "M Crim time: 90 minutes (1.5 hours)"}},
                          {"/buffs", {"M /buffs ", "M No buffs."}},
                          {"/perks", {"M /perks ", "M Your perks:", "M Dual wield", "M Vampire"}},
                      });
  lua("Anna", "p:set_buff(2, 30) p:set_buff(1, 300)");
  EXPECT_EQ((Lines{"M /buffs ", "M Your buffs:", "M Clever (intelligence+2, 300s left)", "M Greater Heal cool-off (30s left)"}),
            type("Anna", "/buffs"));
}

}  // namespace
