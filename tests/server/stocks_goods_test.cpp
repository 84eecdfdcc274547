// Two characters of one account in the game are both held in the stocks: neither gives nor
// takes goods, by a trade nor by a drop the other picks up. What they carried is in their
// saved files as it was when they came.
#include <gtest/gtest.h>

#include <string>

#include "social/command_rows.h"
#include "tests/server/scripted_players.h"

namespace {

using scripted::find_line;
using scripted::contains;
using scripted::ScriptedPlayers;

constexpr const char* GOLD_AT_START = "\nITEM=00000100 50\n";

class StocksAndGoods : public ScriptedPlayers {
 protected:
  void SetUp() override {
    start();
    enter("Anna", 1, 20, 8);
    // The second character of the account puts both in the stocks.
    enter("Bert", 1, 21, 8);
  }

  // Both leave; each one's saved file holds his gold as he came with it.
  void expect_gold_kept() {
    leave("Anna");
    leave("Bert");
    for (const char* name : {"Anna", "Bert"}) {
      const std::string file = slurp(file_of(name));
      EXPECT_TRUE(contains(file, GOLD_AT_START)) << name << "\n" << file;
    }
  }
};

TEST_F(StocksAndGoods, NoTradeHandsGoodsOver) {
  EXPECT_TRUE(find_line(exchange("Anna", "T /trade Bert"), std::string("M ") + STOCKS_REFUSAL));
  EXPECT_TRUE(find_line(exchange("Bert", "T /taccept"), std::string("M ") + STOCKS_REFUSAL));
  exchange("Anna", "d 20 8 100 20");
  EXPECT_TRUE(find_line(exchange("Anna", "T /dotrade"), std::string("M ") + STOCKS_REFUSAL));
  EXPECT_TRUE(find_line(exchange("Bert", "T /dotrade"), std::string("M ") + STOCKS_REFUSAL));
  expect_gold_kept();
}

TEST_F(StocksAndGoods, NothingDroppedIsPickedUp) {
  exchange("Anna", "d 20 8 100 20");
  exchange("Bert", "G");
  exchange("Bert", "g 20 8 1 0");
  expect_gold_kept();
}

}  // namespace
