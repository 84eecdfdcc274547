// Goods a player takes from his house's floor or leaves there, and a server killed right
// after he has gone: his file and the level's item file agree, so the goods are in one
// place, never in both and never lost. The cottage of tester5 in the Proving Yard (its
// squares are hooks naming the account, from (23,17) to (26,18)).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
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

}  // namespace
