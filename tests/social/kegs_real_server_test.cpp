// A keg as players meet it on the real drelsv: Keeper (tester5) brews in his cottage in the
// Proving Yard, it outlasts a restart, and after seven dawns on a
// driven clock it serves.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int YARD = 4, COTTAGE_ACCOUNT = 5;
// Keeper's kegs of beer (modifier 1), yeast for both and a mug.
constexpr const char* KEEPER_ITEMS = "ITEM=001005bb 2\nITEM=000005bc 2\nITEM=00000426 1\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool holds(const std::deque<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return contains(l, part); });
}

class KegsOnTheRealServer : public ::testing::Test {
 protected:
  // What the lines brought, up to the answer of the position question asked after them.
  std::deque<std::string> answers(const std::vector<std::string>& sent) {
    for (const std::string& line : sent) keeper->send(line);
    keeper->send("^ i");
    return keeper->receive_until("L 4 26 18");
  }
  std::vector<std::string> said(const std::vector<std::string>& sent) {
    std::vector<std::string> out;
    for (const std::string& l : answers(sent))
      if (l.rfind("M ", 0) == 0) out.push_back(l);
    return out;
  }
  std::string look() {
    const std::vector<std::string> got = said({"s 25 18 0"});
    return got.empty() ? "" : got.back();
  }

  ServerHarness server;
  ClockShiftControl clock{server};
  std::unique_ptr<TestClient> keeper;
};

TEST_F(KegsOnTheRealServer, BrewedKegSurvivesARestartAndServesAfterSevenDawns) {
  ASSERT_TRUE(server.start_listening()) << server.log();
  keeper = enter_on_level(server, "Keeper", COTTAGE_ACCOUNT, YARD, 26, 18,
                          [](std::string& text) { text += KEEPER_ITEMS; });
  ASSERT_TRUE(keeper);
  answers({});

  std::deque<std::string> got = answers({"U 1005bb 25 18 4 1"});
  EXPECT_TRUE(holds(got, "M Beer keg created. Now you just have to wait for it to ferment.")) << ::testing::PrintToString(got);
  // One keg and one yeast of the two are used up.
  EXPECT_TRUE(holds(got, "J 1005bb 1 0")) << ::testing::PrintToString(got);
  EXPECT_TRUE(holds(got, "J 5bc 1 0")) << ::testing::PrintToString(got);
  EXPECT_EQ("M You see a mug of beer keg. Days left before being drinkable=7", look());
  // The mug and the second keg and yeast are kept.
  got = answers({"U 426 25 18 4 1", "U 1005bb 25 18 4 1"});
  EXPECT_EQ((std::deque<std::string>{"M The beer in this keg is still fermenting.", "M There is already a keg here."}),
            got);

  // Stopped and started again, the keg is still there.
  keeper.reset();
  ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
  EXPECT_EQ("tester5\t1\t25\t18\t4\t0\t50\n", slurp(server.path("etc/kegs.txt")));
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  keeper = enter_again(server, "Keeper", "tester5");
  ASSERT_TRUE(keeper) << server.log();
  answers({});

  // A minute of server time at a step, so that every game minute runs: the days count down
  // one at each dawn until the beer is ready.
  std::vector<std::string> seen{look()};
  for (int step = 0; step < 400 && !contains(seen.back(), "Beers left"); ++step) {
    ASSERT_TRUE(clock.advance(60000));
    const std::string now = look();
    if (now != seen.back()) seen.push_back(now);
  }
  const std::string days = "M You see a mug of beer keg. Days left before being drinkable=";
  EXPECT_EQ((std::vector<std::string>{days + "7", days + "6", days + "5", days + "4", days + "3", days + "2",
                                      days + "1", "M You see a mug of beer keg. Beers left=50"}),
            seen);
  got = answers({"U 426 25 18 4 1"});
  EXPECT_TRUE(holds(got, "I 5b4 1")) << ::testing::PrintToString(got);
  EXPECT_EQ("M You see a mug of beer keg. Beers left=49", look());
}

// One held in the stocks (two characters of his account in the game) takes no serving
// from a keg: the mug stays empty and the keg full until he is free.
TEST_F(KegsOnTheRealServer, OneHeldInTheStocksIsNotServed) {
  spit(server.path("etc/kegs.txt"), "tester5\t1\t25\t18\t4\t7\t20\n");
  ASSERT_TRUE(server.start_listening()) << server.log();
  keeper = enter_on_level(server, "Keeper", COTTAGE_ACCOUNT, YARD, 26, 18,
                          [](std::string& text) { text += KEEPER_ITEMS; });
  ASSERT_TRUE(keeper);
  answers({});
  const std::string full = "M You see a mug of beer keg. Beers left=20";
  ASSERT_EQ(full, look());

  std::unique_ptr<TestClient> other = enter_new(server, "Kit", "tester5");
  ASSERT_TRUE(other);
  std::deque<std::string> got = answers({"U 426 25 18 4 1"});
  EXPECT_FALSE(holds(got, "I 5b4 1")) << ::testing::PrintToString(got);
  EXPECT_EQ(full, look());
  EXPECT_TRUE(contains(server.log(), "refused 'U' from Keeper")) << server.log();

  other->send("q");
  ASSERT_TRUE(server.wait_for_log("Kit (id=")) << server.log();
  got = answers({"U 426 25 18 4 1"});
  EXPECT_TRUE(holds(got, "I 5b4 1")) << ::testing::PrintToString(got);
  EXPECT_EQ("M You see a mug of beer keg. Beers left=19", look());
}

}  // namespace
