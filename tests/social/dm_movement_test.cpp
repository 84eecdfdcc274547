// The dungeon master's movement words through the real server: sending players and
// creatures, teleporting himself, jumping to a player and following one across levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/social/dm_commands_fixture.h"

namespace staff {
namespace {

TEST_F(DmCommands, SendMovesPlayersAndCreaturesOnlyWhereTheyMayGo) {
  type("Dora", "/tele 10 6");
  // A player moved within his level is told his new square.
  EXPECT_EQ(Lines{echo("/send {Anna} 5 5")}, type("Dora", "/send {Anna} 5 5"));
  EXPECT_EQ(0u, first_starting(heard("Anna"), "m -1 5 5 4 ").find("m -1"));
  // Across levels the server moves him itself and tells his client where he went: he is
  // there whether his client answers or not. Then back to the yard for the other tests.
  type("Dora", "/send {Anna} 5 5 3");
  EXPECT_EQ("L 3 5 5", first_starting(heard("Anna"), "L "));
  EXPECT_EQ("L 3 5 5", first_starting(send_raw("Anna", "^ i"), "L "));
  type("Dora", "/send {Anna} 3 9 4");
  EXPECT_EQ("L 4 3 9", first_starting(heard("Anna"), "L "));
  EXPECT_EQ("L 4 3 9", first_starting(send_raw("Anna", "^ i"), "L "));
  const Lines spawned = type("Dora", "/spawn 221 1 n");
  const int horse = spawned_id(spawned);
  ASSERT_GE(horse, 100) << testing::PrintToString(spawned);
  const std::string t = std::to_string(horse);
  const std::string usage = "M usage: send id x y [z] - z only works for players";
  expect_each("Dora", {
                          {"/send {free} 5 5", {echo("/send {free} 5 5")}},  // an empty slot: nothing at all
                          {"/send {Anna} 5", {echo("/send {Anna} 5"), usage}},
                          {"/send -1 5 5", {echo("/send -1 5 5"), usage}},
                          {"/send", {echo("/send"), usage}},
                          {("/send " + t + " 1 1 1").c_str(),
                           {echo("/send " + t + " 1 1 1"), "M Can only send players across maps - mobs within maps only."}},
                          {("/send " + t + " 30 5").c_str(), {echo("/send " + t + " 30 5"), "M (x,y) (30,5) oob!"}},
                          {("/send " + t + " 5 -1").c_str(), {echo("/send " + t + " 5 -1"), "M (x,y) (5,-1) oob!"}},
                          {("/send " + t).c_str(), {echo("/send " + t), usage}},
                          {"/send 99999 3 3", {echo("/send 99999 3 3"), "M mob 99999 not found!"}},
                          // An id beyond the int range is no number.
                          {"/send 2000000000000 3 3", {echo("/send 2000000000000 3 3"), usage}},
                          // Out of everyone's way, in the yard's south-west corner.
                          {("/send " + t + " 2 18").c_str(), {echo("/send " + t + " 2 18"), "M Let's hope that worked!"}},
                      });
}

TEST_F(DmCommands, TeleTakesTheDungeonMasterToASquareOrToALevelsArrival) {
  type("Dora", "/tele 10 6");
  const std::string usage = "M usage : tele x y [level]";
  // Within his level he is moved at once.
  EXPECT_EQ(0u, first_starting(say("Dora", "/tele 11 6"), "m -1 11 6 4 ").find("m -1"));
  // A level alone: the old well's way back up to the town, or a town's own choice. The
  // server takes him there.
  EXPECT_EQ("L 2 4 3", first_starting(say("Dora", "/tele 2"), "L "));
  EXPECT_EQ("L 2 4 3", first_starting(send_raw("Dora", "^ i"), "L "));
  EXPECT_EQ("L 1 1 -1", first_starting(say("Dora", "/tele 1"), "L "));
  // A square beyond the card room's last row gives way to a start position inside it.
  EXPECT_EQ("L 5 7 9", first_starting(say("Dora", "/tele 7 9 5"), "L "));
  EXPECT_EQ(0u, first_starting(send_raw("Dora", "^ i"), "L ").find("L 5 "));
  expect_each("Dora", {
                          {"/tele 99999", {echo("/tele 99999"), usage}},
                          {"/tele -1", {echo("/tele -1"), usage}},
                          {"/tele", {echo("/tele"), usage}},
                          {"/tele x", {echo("/tele x"), usage}},
                      });
  type("Dora", "/tele 10 6 4");
}

TEST_F(DmCommands, TpTakesExactlyOnePlayerIdAndLandsBesideHim) {
  place("Anna", 3, 9);
  const Lines lines = say("Dora", "/tp {Anna}");
  const std::string l = first_starting(lines, "L 4 ");
  int x = -1, y = -1;
  ASSERT_EQ(2, std::sscanf(l.c_str(), "L 4 %d %d", &x, &y)) << l;
  EXPECT_TRUE(std::abs(x - 3) <= 3 && std::abs(y - 9) <= 3 && !(x == 3 && y == 9)) << l;
  const std::string usage = "M usage : tp <id>";
  expect_each("Dora", {
                          {"/tp {Anna} {Bert}", {echo("/tp {Anna} {Bert}"), usage}},
                          {"/tp {Anna} {Bert} {Mila}", {echo("/tp {Anna} {Bert} {Mila}"), usage}},
                          {"/tp {free}", {echo("/tp {free}"), usage}},
                          {"/tp", {echo("/tp"), usage}},
                      });
}

TEST_F(DmCommands, OneDungeonMasterAtATimeFollowsAPlayerAcrossLevels) {
  place("Anna", 3, 9);
  expect_each("Mila", {{"/follow {Anna}", {echo("/follow {Anna}"), "M Following Anna"}}});
  expect_each("Dora", {{"/follow {Bert}", {echo("/follow {Bert}"), "M Another dm is using this feature right now!"}}});
  // Anna changes level: her follower is taken to the square north of where she arrives.
  type("Dora", "/send {Anna} 4 6 2");
  ASSERT_EQ("L 2 4 6", first_starting(heard("Anna"), "L "));
  EXPECT_EQ("L 2 4 5", first_starting(heard("Mila"), "L "));
  EXPECT_EQ("L 2 4 5", first_starting(send_raw("Mila", "^ i"), "L "));
  expect_each("Mila", {{"/follow", {echo("/follow"), "M Follow off!"}}});
  const Lines usage = {"M Usage: /follow id",
                       "M use /follow to cancel following. Only 1 DM at a time may use this due to lazy programming!"};
  for (const char* text : {"/follow {Mila}", "/follow {free}", "/follow -9"}) {
    Lines expected = usage;
    expected.push_front(echo(text));
    EXPECT_EQ(expected, type("Mila", text)) << text;
  }
  // Back to the yard for the other tests.
  type("Dora", "/send {Anna} 3 9 4");
  type("Dora", "/send {Mila} 3 1 4");
  heard("Anna");
  heard("Mila");
}

}  // namespace
}  // namespace staff
