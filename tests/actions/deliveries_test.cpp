// Goods for a named player who may be offline (a closed container's stock, an evicted
// house's pile), and the goods of a trade.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actions/deliveries.h"
#include "common/config.h"
#include "common/items/item_queries.h"
#include "common/net/transfer.h"
#include "server/dispatcher.h"
#include "services/inventory.h"
#include "tests/actions/actions_fixture.h"
#include "world/creatures/health.h"
#include "world/creatures/inventory_queries.h"

namespace {

class Deliveries : public ActionsTest {
 protected:
  // A container in the town holding three apples and a carrot.
  Monster* stocked_container() {
    Monster* m = spawn(0x203, 12, 22);
    if (!m) return nullptr;
    m->container = true;
    give_item(m->id, Item(APPLE), 3, false);
    give_item(m->id, Item(CARROT), 1, false);
    return m;
  }

  // Makes the character Bob of the test account and logs him out again: his file exists.
  void make_offline_character(const std::string& name) {
    TestClient maker;
    const int slot = enter(maker, new_warrior(name));
    ASSERT_GE(slot, 0);
    say(maker, "q", [&] { return player_ids.is_free(slot); });
  }
};

// Returned while he is away, the stock waits in his player file and is in his bank when he
// next logs in; the name is matched whatever its capitals.
TEST_F(Deliveries, StockForAnOfflinePlayerIsInHisBankAfterHisNextLogin) {
  make_offline_character("Bob");
  Monster* m = stocked_container();
  ASSERT_NE(nullptr, m);
  return_merchant_items(m, "bob");
  EXPECT_EQ(0, m->count_items());
  const std::string text = slurp(player_file("Bob"));
  EXPECT_TRUE(contains(text, "\nITEM=400000c1 3\nITEM=400000c5 1\n")) << text;

  TestClient bob;
  const int slot = enter(bob, LoginWords::existing(TESTER, TESTER_PW, "Bob"));
  ASSERT_GE(slot, 0);
  EXPECT_EQ(3, player_inventories[slot].get_qty(put_in_bank(Item(APPLE))));
  EXPECT_EQ(1, player_inventories[slot].get_qty(put_in_bank(Item(CARROT))));
  EXPECT_EQ(0, player_inventories[slot].get_qty(Item(APPLE)));
}

// An append never makes a player file: without one (or with a name that is no player
// name) the stock stays on the container, and the log says so.
TEST_F(Deliveries, WithoutAPlayerFileTheStockStays) {
  Monster* m = stocked_container();
  ASSERT_NE(nullptr, m);
  for (const char* name : {"Nobody", "../etc/Bob", ""}) {
    SCOPED_TRACE(name);
    return_merchant_items(m, name);
    EXPECT_EQ(2, m->count_items());
    EXPECT_EQ(3, get_player_item_qty(m->id, Item(APPLE)));
  }
  EXPECT_TRUE(contains(log(), "return_merchant_items: no player file for [Nobody], the goods stay where they are"));
  EXPECT_FALSE(std::filesystem::exists(player_file("Nobody")));
}

// A player holding a slot gets the goods in his list: announced once his bank has reached
// his client, silently before; one still logging in (his file read, not yet in the game)
// gets them too, since his record will be saved over his file.
TEST_F(Deliveries, APlayerHoldingASlotGetsTheGoodsInHisList) {
  const struct {
    const char* name;
    bool in_game, bank_sent;
    std::vector<std::string> sent;
  } cases[] = {
      {"bank already sent", true, true, {"I 400000c1 3 1", "I 400000c5 1 1"}},
      {"bank not sent yet", true, false, {}},
      {"logging in", false, false, {}},
  };
  Player& cara = join(2, "Cara", 10, 24);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cara.in_use = c.in_game;
    cara.bank_sent = c.bank_sent;
    lines(2);
    Monster* m = stocked_container();
    ASSERT_NE(nullptr, m);
    return_merchant_items(m, "Cara");
    EXPECT_EQ(0, m->count_items());
    EXPECT_EQ(3, player_inventories[2].get_qty(put_in_bank(Item(APPLE))));
    const std::deque<std::string> got = lines(2);
    EXPECT_EQ(c.sent, std::vector<std::string>(got.begin(), got.end()));
    EXPECT_FALSE(std::filesystem::exists(player_file("Cara")));
    player_inventories[2].clear();
  }
  cara.in_use = true;
}

// A house's pile, top first, goes the same way, and the pile goes with it.
TEST_F(Deliveries, APileGoesToTheBankAndTheSquareIsCleared) {
  join(1, "Dora", 10, 24);
  send_pile_to_player(PILE_X, PILE_Y, TOWN, "Dora");
  EXPECT_TRUE(pile(PILE_X, PILE_Y).empty());
  EXPECT_EQ((std::vector<std::string>{"400000c0 x1", "400000c1 x1", "400000c5 x1"}), carried(1));

  make_offline_character("Bob");
  send_pile_to_player(CHEESE_X, CHEESE_Y, TOWN, "Bob");
  EXPECT_TRUE(pile(CHEESE_X, CHEESE_Y).empty());
  EXPECT_TRUE(contains(slurp(player_file("Bob")), "\nITEM=400000c2 1\n"));

  // Nothing happens off the level or for a level that is not loaded.
  send_pile_to_player(-1, 5, TOWN, "Dora");
  send_pile_to_player(5, 5, 7, "Dora");
  EXPECT_EQ(3, player_inventories[1].count);
}

// A trade's goods go to the receiver; what his full pack cannot take drops under him. The
// basket itself is the caller's to empty.
TEST_F(Deliveries, TradeGoodsThatDoNotFitDropUnderTheReceiver) {
  common_config.set("max_inventory", 1);
  join(0, "Anna", 10, 20);
  join(1, "Bob", 12, 20);
  player_inventories[1].add(Item(BREAD), 1);
  trade_baskets[0].add(Item(BREAD), 2);
  trade_baskets[0].add(Item(APPLE), 4);
  lines(1);
  give_trade_items(0, 1, false);
  const std::deque<std::string> got = lines(1);
  EXPECT_EQ((std::deque<std::string>{"I c0 2 0", "M Inventory full, apple dropped on ground!"}), got);
  EXPECT_EQ(std::vector<std::string>{"c0 x3"}, carried(1));
  EXPECT_EQ(std::vector<std::string>{"c1 x4"}, pile(12, 20));
  EXPECT_EQ(2, trade_baskets[0].count);
}

TEST_F(Deliveries, EndingATradeEndsItForBothOrForOne) {
  Player& anna = join(0, "Anna", 10, 20);
  Player& bob = join(1, "Bob", 12, 20);
  for (Player* p : {&anna, &bob}) {
    p->set_health(HN_TRADING, -1);
    p->cooloffs[CO_TRADE] = 60;
    p->trade_partner = p == &anna ? "Bob" : "Anna";
  }
  end_trade(0, -1);
  EXPECT_EQ(0, anna.get_health(HN_TRADING));
  EXPECT_EQ(0, anna.cooloffs[CO_TRADE]);
  EXPECT_EQ("", anna.trade_partner);
  EXPECT_NE(0, bob.get_health(HN_TRADING));
  EXPECT_EQ("Anna", bob.trade_partner);
  end_trade(0, 1);
  EXPECT_EQ(0, bob.get_health(HN_TRADING));
  EXPECT_EQ(0, bob.cooloffs[CO_TRADE]);
  EXPECT_EQ("", bob.trade_partner);
}

}  // namespace
