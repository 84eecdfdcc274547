// The squares of the bundled world's Proving Yard (level 4) as a client meets them on the
// real drelsv: gates, doors, teleporters, the trapdoor, the dart trap, players' portals,
// the swamp, the waterfalls, the level-change hint, the lever and the book.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "common/net/transfer.h"
#include "tests/actions/world_names.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr const char* DM_PASSWORD = "yard-keeper-7";

// Porter opens a pair of his own portals when he arrives: one on the yard beside him,
// one on the town's market square.
constexpr const char* SQUARES_SCRIPT = R"(
function post_login(id)
  local p = get_player_ptr(id)
  if p.name == "Porter" then
    load_map(1)
    create_portal(id, 6, 18, 4, 12, 20, 1)
    create_portal(id, 12, 20, 1, 6, 18, 4)
  end
end
)";

bool has(const std::deque<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
int count(const std::deque<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class SquaresOnTheRealServer : public ::testing::Test {
 protected:
  void SetUp() override {
    spit(server.path("scripts/zz_squares_test.lua"), SQUARES_SCRIPT);
    server.set_setting("dm_passwd", DM_PASSWORD);
    ASSERT_TRUE(server.start_listening()) << server.log();
  }

  std::unique_ptr<TestClient> enter(const std::string& name, int account, int x, int y,
                                    const std::function<void(std::string&)>& edit = {}, bool dm = false) {
    auto client = enter_on_level(server, name, account, YARD, x, y, edit, [&](LoginWords& w) {
      if (dm) w.dm_password = DM_PASSWORD;
    });
    if (client) settle(*client);
    return client;
  }

  // Everything the client got until the answer to where he stands, which is `where`
  // ("level x y").
  static std::deque<std::string> settle(TestClient& client, const std::string& where = "") {
    client.send("^ i");
    if (!where.empty()) return client.receive_until("L " + where);
    std::deque<std::string> got;
    std::string line;
    while (client.receive(line))
      if (line.rfind("L ", 0) == 0) return got;
      else got.push_back(line);
    ADD_FAILURE() << "no answer to where he stands";
    return got;
  }

  // A step from (fx, fy) to (x, y) of the yard, as the game's client sends it.
  void step(TestClient& client, int fx, int fy, int x, int y) {
    client.send("m " + std::to_string(x) + " " + std::to_string(y) + " 4 " + std::to_string(fx) + " " +
                std::to_string(fy) + " " + std::to_string(++request_));
  }

  static std::string at(int x, int y) { return std::to_string(YARD) + " " + std::to_string(x) + " " + std::to_string(y); }

  ServerHarness server;
  int request_ = 0;
};

TEST_F(SquaresOnTheRealServer, TheTollGateTakesAPassPerCrossing) {
  auto tolly = enter("Tolly", 1, 3, 2, [](std::string& text) { text += "ITEM=000005e0 2\n"; });
  ASSERT_TRUE(tolly);
  for (int crossing = 1; crossing <= 3; ++crossing) {
    SCOPED_TRACE(crossing);
    step(*tolly, 3, 2, 4, 2);
    if (crossing <= 2) {
      EXPECT_TRUE(has(settle(*tolly, at(4, 2)), "J 5e0 1 0"));
      step(*tolly, 4, 2, 3, 2);
      settle(*tolly, at(3, 2));
    } else {
      const std::deque<std::string> got = settle(*tolly, at(3, 2));
      ASSERT_TRUE(has(got, "M You need the gate pass to get past!")) << ::testing::PrintToString(got);
      const auto refusal = std::find(got.begin(), got.end(), "M You need the gate pass to get past!");
      ASSERT_NE(got.end(), refusal + 1);
      EXPECT_EQ(0u, (refusal + 1)->rfind("m -1 3 2 4 ", 0)) << *(refusal + 1);
    }
  }
}

// A locked door stops a player and lets a dungeon master through with the same message;
// a ghost at a door no lockpick opens is told that even he cannot pass.
TEST_F(SquaresOnTheRealServer, LockedDoorsPlayersStaffAndGhosts) {
  auto player = enter("Locksmith", 1, 3, 4);
  ASSERT_TRUE(player);
  step(*player, 3, 4, 4, 4);
  std::deque<std::string> got = settle(*player, at(3, 4));
  EXPECT_TRUE(has(got, "M Locked!"));
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& l) { return l.rfind("m -1 3 4 4 ", 0) == 0; }))
      << ::testing::PrintToString(got);

  auto keeper = enter("Warden", 2, 3, 5, {}, true);
  ASSERT_TRUE(keeper);
  step(*keeper, 3, 5, 4, 4);
  got = settle(*keeper, at(4, 4));
  EXPECT_TRUE(has(got, "M Locked!"));

  auto ghost = enter("Ghost", 3, 3, 6, [](std::string& text) {
    const size_t at = text.find("\nHPCUR=");
    text.replace(at, text.find('\n', at + 1) - at, "\nHPCUR=0");
  });
  ASSERT_TRUE(ghost);
  step(*ghost, 3, 6, 4, 6);
  got = settle(*ghost, at(3, 6));
  EXPECT_TRUE(has(got, "M Not even your ghostly form can pass through this door!")) << ::testing::PrintToString(got);
}

TEST_F(SquaresOnTheRealServer, TeleportersAndTheTrapdoorToTheOldWell) {
  auto walker = enter("Walker", 1, 3, 8);
  ASSERT_TRUE(walker);
  step(*walker, 3, 8, 4, 8);
  std::deque<std::string> got = settle(*walker, at(10, 8));
  EXPECT_TRUE(has(got, "m -1 10 8 4 3")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has(got, "M Teleported!"));

  // The silent one: back across the yard on foot, then through it.
  for (int x = 9; x >= 3; --x) step(*walker, x + 1, x == 9 ? 8 : 9, x, 9);
  step(*walker, 3, 9, 3, 10);
  settle(*walker, at(3, 10));
  step(*walker, 3, 10, 4, 10);
  got = settle(*walker, at(10, 10));
  EXPECT_TRUE(has(got, "m -1 10 10 4 3"));
  EXPECT_FALSE(std::any_of(got.begin(), got.end(), [](const std::string& l) { return l[0] == 'M'; }))
      << ::testing::PrintToString(got);

  auto faller = enter("Faller", 2, 3, 14);
  ASSERT_TRUE(faller);
  step(*faller, 3, 14, 4, 14);
  // The server moves him itself: it tells the client where he fell, and the answer to
  // where he stands is the well's level before the client follows (on the square he fell
  // to, or the nearest free one when a creature of the well stands there).
  const auto on_the_well = [](const std::string& line) { return line.rfind("L 2 ", 0) == 0; };
  faller->send("^ i");
  got.clear();
  std::string line;
  while (std::count_if(got.begin(), got.end(), on_the_well) < 2 && faller->receive(line)) got.push_back(line);
  ASSERT_EQ(2, std::count_if(got.begin(), got.end(), on_the_well)) << ::testing::PrintToString(got);
  EXPECT_EQ("L 2 20 18", *std::find_if(got.begin(), got.end(), on_the_well));
  EXPECT_TRUE(has(got, "M You fell through a trapdoor!")) << ::testing::PrintToString(got);
  // The client follows the level change the server told it of; that moves him no further.
  faller->send("^ f 2 20 18");
  faller->send("^ i");
  while (faller->receive(line) && line[0] != 'L') {
  }
  EXPECT_TRUE(on_the_well(line)) << line;
}

// The dart trap goes off once, avoided or not; the second crossing is plain floor.
TEST_F(SquaresOnTheRealServer, TheDartTrapGoesOffOnce) {
  auto walker = enter("Darter", 1, 3, 16);
  ASSERT_TRUE(walker);
  step(*walker, 3, 16, 4, 16);
  std::deque<std::string> got = settle(*walker, at(4, 16));
  const bool avoided = has(got, "M Trap avoided!");
  const bool hit = has(got, "M \x18" "A_dart_shoots_out_of_the_wall!");
  EXPECT_TRUE(avoided != hit) << ::testing::PrintToString(got);
  step(*walker, 4, 16, 3, 16);
  step(*walker, 3, 16, 4, 16);
  got = settle(*walker, at(4, 16));
  EXPECT_FALSE(std::any_of(got.begin(), got.end(), [](const std::string& l) { return l[0] == 'M'; }))
      << ::testing::PrintToString(got);
}

// Porter's portal refuses a stranger; Porter goes through and it closes at both ends.
TEST_F(SquaresOnTheRealServer, APlayersPortalIsHisAndClosesBehindHim) {
  auto stranger = enter("Stranger", 1, 5, 18);
  ASSERT_TRUE(stranger);
  auto porter = enter("Porter", 2, 7, 18);
  ASSERT_TRUE(porter);
  stranger->send("s 6 18 0");
  EXPECT_TRUE(has(settle(*stranger, at(5, 18)), "M You see Porter's portal."));
  step(*stranger, 5, 18, 6, 18);
  EXPECT_TRUE(has(settle(*stranger, at(6, 18)), "M This portal is not for you to use!"));
  step(*stranger, 6, 18, 5, 18);
  settle(*stranger, at(5, 18));

  step(*porter, 7, 18, 6, 18);
  settle(*porter, "1 12 20");
  stranger->send("s 6 18 0");
  EXPECT_TRUE(has(settle(*stranger, at(5, 18)), "M You see a stone floor."));
  porter->send("m 13 20 1 12 20 99");
  porter->send("s 12 20 0");
  EXPECT_TRUE(has(settle(*porter, "1 13 20"), "M You see grass."));
}

// The swamp poisons about one step in three, never through swamp boots.
TEST_F(SquaresOnTheRealServer, TheSwampAndItsBoots) {
  const std::string poisoned = "M You've been poisoned by the swamp!";
  auto wader = enter("Wader", 1, 13, 3);
  ASSERT_TRUE(wader);
  int poisonings = 0;
  for (int i = 0; i < 40; ++i) {
    step(*wader, 13, 3, 14, 3);
    step(*wader, 14, 3, 13, 3);
    poisonings += count(settle(*wader, at(13, 3)), poisoned);
  }
  EXPECT_EQ(1, poisonings);

  auto booted = enter("Booted", 2, 13, 4, [](std::string& text) {
    const size_t at = text.find("\nBOOTS=");
    text.replace(at, text.find('\n', at + 1) - at, "\nBOOTS=00000132");
    text += "ITEM=00000132 1\n";
  });
  ASSERT_TRUE(booted);
  for (int i = 0; i < 40; ++i) {
    step(*booted, 13, 4, 14, 4);
    step(*booted, 14, 4, 13, 4);
    EXPECT_EQ(0, count(settle(*booted, at(13, 4)), poisoned));
  }
}

// The left waterfall drops him twice; the right one is cursed and kills him on its edge.
TEST_F(SquaresOnTheRealServer, WaterfallsAndTheLevelChangeHint) {
  // Sturdy enough to live through two drops of 6d5.
  auto faller = enter("Plunger", 1, 23, 2, [](std::string& text) {
    for (const char* key : {"\nHPCUR=", "\nHPBONUS="}) {
      const size_t at = text.find(key);
      text.replace(at, text.find('\n', at + 1) - at, std::string(key) + "200");
    }
  });
  ASSERT_TRUE(faller);
  step(*faller, 23, 2, 24, 2);
  std::deque<std::string> got = settle(*faller, at(24, 6));
  EXPECT_EQ(2, count(got, "M F-A-L-L-S!!!")) << ::testing::PrintToString(got);

  auto cursed = enter("Doomed", 2, 26, 2);
  ASSERT_TRUE(cursed);
  step(*cursed, 26, 2, 27, 2);
  got = settle(*cursed, at(27, 2));
  EXPECT_EQ(1, count(got, "M F-A-L-L-S!!!")) << ::testing::PrintToString(got);

  // The hint comes on the first visit of the square only.
  auto visitor = enter("Visitor", 3, 11, 16);
  ASSERT_TRUE(visitor);
  const std::string hint = "P Press SPACE to change map level here.";
  for (int visit = 1; visit <= 2; ++visit) {
    step(*visitor, 11, 16, 12, 16);
    EXPECT_EQ(visit == 1 ? 1 : 0, count(settle(*visitor, at(12, 16)), hint)) << visit;
    step(*visitor, 12, 16, 11, 16);
    settle(*visitor, at(11, 16));
  }
}

// The lever next to him turns at a click; five squares away, the activation is a look.
// The book on the lectern square opens in its window.
TEST_F(SquaresOnTheRealServer, TheLeverAndTheBook) {
  auto puller = enter("Puller", 1, 20, 9);
  ASSERT_TRUE(puller);
  puller->send("$ 20 10 4 0 0 0");
  EXPECT_TRUE(has(settle(*puller, at(20, 9)), "M You pull the lever ..."));
  auto looker = enter("Onlooker", 2, 20, 5);
  ASSERT_TRUE(looker);
  looker->send("s 20 10 2");
  std::deque<std::string> got = settle(*looker, at(20, 5));
  EXPECT_TRUE(has(got, "M You see a pulled lever.")) << ::testing::PrintToString(got);

  auto reader = enter("Reader", 3, 11, 4);
  ASSERT_TRUE(reader);
  reader->send("$ 12 4 4 0 0 1");
  got = settle(*reader, at(11, 4));
  const auto window = std::find_if(got.begin(), got.end(), [](const std::string& l) { return l[0] == 'q'; });
  ASSERT_NE(got.end(), window) << ::testing::PrintToString(got);
  const std::string text = inflate(window->substr(1));
  EXPECT_EQ(0u, text.rfind("The Proving Yard\x1f", 0)) << text;
}

}  // namespace
