// Goods a player takes from his house's floor or leaves there, and a server killed right
// after he has gone or stopped and started again: his file and the level's item file agree,
// so the goods are in one place, never in both and never lost. The cottage of tester5 in the Proving Yard (its
// squares are hooks naming the account, from (23,17) to (26,18)).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int YARD = 4, COTTAGE_ACCOUNT = 5, START_GOLD = 100, ON_FLOOR = 5;

// The gold in the player's file, and in the item file's piles at (x, y).
int gold_in_file(const std::string& text) {
  std::smatch m;
  return std::regex_search(text, m, std::regex("\nITEM=00000100 ([0-9]+)\n")) ? std::stoi(m[1]) : 0;
}
int gold_in_piles(const std::string& text, int x, int y) {
  int total = 0;
  const std::regex line("ITEM 00000100 ([0-9]+) " + std::to_string(x) + " " + std::to_string(y) + " ");
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) total += std::stoi((*it)[1]);
  return total;
}

int removals(const ServerHarness& server) {
  int n = 0;
  for (const std::string& line : server.log_lines())
    n += line.rfind("Keeper (id=0, ", 0) == 0 && line.find(") quit/removed.") != std::string::npos ? 1 : 0;
  return n;
}

struct Case {
  const char* what;
  const char* line;
};

TEST(HousePiles, AfterAKillTheGoodsAreInOnePlace) {
  for (const Case& c : {Case{"picked up", "g 24 17 4 0"}, Case{"dropped", "d 24 17 100 7"}}) {
    SCOPED_TRACE(c.what);
    ServerHarness server;
    const std::string items = server.path("smaps/lvl004.itm");
    spit(items, slurp(items) + "ITEM 00000100 " + std::to_string(ON_FLOOR) + " 24 17 \n");
    ASSERT_TRUE(server.start_listening()) << server.log();
    auto keeper = enter_on_level(server, "Keeper", COTTAGE_ACCOUNT, YARD, 24, 18, [](std::string& text) {
      text = std::regex_replace(text, std::regex("\nITEM=00000100 [0-9]+\n"),
                                "\nITEM=00000100 " + std::to_string(START_GOLD) + "\n");
    });
    ASSERT_TRUE(keeper);
    keeper->send("+");
    keeper->send(c.line);
    keeper->send("^ i");
    keeper->receive_until("L 4 24 18");
    keeper->send("q");
    // The character's maker left once already.
    for (const int64_t until = platform::now_ms() + ServerHarness::DEFAULT_TIMEOUT_MS;
         removals(server) < 2 && platform::now_ms() < until;)
      platform::sleep_ms(10);
    ASSERT_EQ(2, removals(server)) << server.log();
    server.stop(SIGKILL);

    const int carried = gold_in_file(slurp(server.path("splayers/Keeper.plr")));
    EXPECT_NE(START_GOLD, carried) << "the line moved gold";
    EXPECT_EQ(START_GOLD + ON_FLOOR, carried + gold_in_piles(slurp(items), 24, 17)) << slurp(items);
  }
}

// The records of the item file's pile at (x, y), top first, as "code qty" lines.
std::string pile_in_file(const std::string& text, int x, int y) {
  std::string pile;
  const std::regex line("ITEM ([0-9a-f]+) ([0-9]+) " + std::to_string(x) + " " + std::to_string(y) + " ");
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
    pile += (*it)[1].str() + " " + (*it)[2].str() + "\n";
  return pile;
}

// Every coin in the item file and in the player's file.
int64_t all_gold(const std::string& items, const std::string& player) {
  int64_t total = gold_in_file(player);
  const std::regex line("ITEM 00000100 ([0-9]+) ");
  for (std::sregex_iterator it(items.begin(), items.end(), line), end; it != end; ++it)
    total += std::stoll((*it)[1]);
  return total;
}

// The line's effect on disk once Keeper has left and the server has stopped.
void leave_and_stop(ServerHarness& server, TestClient& keeper, const std::string& line, int removed_before) {
  keeper.send(line);
  keeper.send("^ i");
  keeper.receive_until("L 4 24 18");
  keeper.send("q");
  for (const int64_t until = platform::now_ms() + ServerHarness::DEFAULT_TIMEOUT_MS;
       removals(server) <= removed_before && platform::now_ms() < until;)
    platform::sleep_ms(10);
  ASSERT_EQ(removed_before + 1, removals(server)) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
}

// Keeper drops gold on his floor where gold lies loose above a chest and inside it, and where
// a stack lies near the most a record holds; the server stops, starts again and he picks
// up the loose gold. Each time every coin is once in his pack or on the floor: the drop joined
// the loose stack only, and the one the large stack could not take lies beside it.
TEST(HousePiles, GoldDroppedOntoStacksIsNeitherDoubledNorCutOff) {
  ServerHarness server;
  const std::string items = server.path("smaps/lvl004.itm");
  spit(items, slurp(items) + "ITEM 00000100 5 24 17 \nITEM 00000108 1 24 17 \nITEM 00000100 10 24 17 \n" +
                  "ITEM 00000100 2147483640 25 17 \n");
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto keeper = enter_on_level(server, "Keeper", COTTAGE_ACCOUNT, YARD, 24, 18, [](std::string& text) {
    text = std::regex_replace(text, std::regex("\nITEM=00000100 [0-9]+\n"),
                              "\nITEM=00000100 " + std::to_string(START_GOLD) + "\n");
  });
  ASSERT_TRUE(keeper);
  const std::string player = server.path("splayers/Keeper.plr");
  const int64_t coins = all_gold(slurp(items), slurp(player));
  leave_and_stop(server, *keeper, "d 24 17 100 7:d 25 17 100 9", 1);
  EXPECT_EQ(START_GOLD - 16, gold_in_file(slurp(player)));
  EXPECT_EQ("00000100 12\n00000108 1\n00000100 10\n", pile_in_file(slurp(items), 24, 17));
  EXPECT_EQ("00000100 9\n00000100 2147483640\n", pile_in_file(slurp(items), 25, 17));
  EXPECT_EQ(coins, all_gold(slurp(items), slurp(player)));

  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  keeper = enter_again(server, "Keeper", "tester" + std::to_string(COTTAGE_ACCOUNT));
  leave_and_stop(server, *keeper, "g 24 17 4 0", 0);
  EXPECT_EQ(START_GOLD - 16 + 12, gold_in_file(slurp(player)));
  EXPECT_EQ("00000108 1\n00000100 10\n", pile_in_file(slurp(items), 24, 17));
  EXPECT_EQ("00000100 9\n00000100 2147483640\n", pile_in_file(slurp(items), 25, 17));
  EXPECT_EQ(coins, all_gold(slurp(items), slurp(player)));
}

}  // namespace
