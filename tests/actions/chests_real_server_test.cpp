// The Proving Yard's chests as a client meets them on the real drelsv: the locked chest,
// the trapped strongbox, the stores' chest that spills its goods, and a chest out of reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "tests/actions/world_names.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {


std::deque<std::string> messages_until_where(TestClient& client, int x, int y) {
  client.send("^ i");
  std::deque<std::string> got;
  for (const std::string& line : client.receive_until("L " + std::to_string(YARD) + " " + std::to_string(x) + " " +
                                                      std::to_string(y)))
    if (line.rfind("M ", 0) == 0) got.push_back(line);
  return got;
}

TEST(ChestsOnTheRealServer, LockedTrappedSpilledAndOutOfReach) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto opener = enter_on_level(server, "Opener", 1, YARD, 20, 18);
  auto trapper = enter_on_level(server, "Trapper", 2, YARD, 22, 18);
  auto looter = enter_on_level(server, "Looter", 3, YARD, 17, 18);
  ASSERT_TRUE(opener && trapper && looter);
  messages_until_where(*opener, 20, 18);
  messages_until_where(*trapper, 22, 18);
  messages_until_where(*looter, 17, 18);

  opener->send("S 20 17 1");
  EXPECT_EQ(std::deque<std::string>{"M The chest is locked!"}, messages_until_where(*opener, 20, 18));
  // Two squares away: nothing happens, nothing is said.
  opener->send("S 22 17 1");
  opener->send("S 22 17 0");
  EXPECT_EQ(std::deque<std::string>{}, messages_until_where(*opener, 20, 18));

  // The bundled trap keeps the strongbox shut, every time.
  for (int i = 0; i < 2; ++i) {
    trapper->send("S 22 17 1");
    EXPECT_EQ(std::deque<std::string>{"M The chest was trapped!"}, messages_until_where(*trapper, 22, 18));
  }

  looter->send("S 18 17 1");
  EXPECT_EQ(std::deque<std::string>{"M You found something!"}, messages_until_where(*looter, 17, 18));
  // One item stays on the chest, which now lies under it.
  looter->send("S 18 17 1");
  EXPECT_EQ(std::deque<std::string>{"M You cannot open that!"}, messages_until_where(*looter, 17, 18));
  looter->send("g 18 17 4 0");
  looter->send("S 18 17 1");
  EXPECT_EQ(std::deque<std::string>{"M You find nothing of note."}, messages_until_where(*looter, 17, 18))
      << "the chest is on top again, and empty";
}

// What lies under a chest is inside it: taking an item by name ("h") stops at the chest,
// locked or trapped, and sets nothing off. The 10 gold under each stay where they are.
TEST(ChestsOnTheRealServer, TakingStopsAtTheChest) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto taker = enter_on_level(server, "Taker", 1, YARD, 21, 18);
  ASSERT_TRUE(taker);
  messages_until_where(*taker, 21, 18);
  taker->send("S 20 17 1");
  EXPECT_EQ(std::deque<std::string>{"M The chest is locked!"}, messages_until_where(*taker, 21, 18));
  for (const char* line : {"h 20 17 4 100", "h 22 17 4 100"}) {
    SCOPED_TRACE(line);
    taker->send(line);
    taker->send("^ i");
    const std::deque<std::string> got = taker->receive_until("L 4 21 18");
    EXPECT_EQ(got.end(), std::find_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("I ", 0) == 0; }))
        << "nothing taken";
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "M Item no longer available!"));
    EXPECT_EQ(got.end(), std::find(got.begin(), got.end(), "M The chest was trapped!"));
  }
}

}  // namespace
