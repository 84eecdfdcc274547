// The inventory as a client meets it on the real drelsv: items a script gives to a full
// pack, a script taking the last worn ring, and the bundled town's market stall with the
// herb seller who watches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <deque>
#include <memory>
#include <sstream>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/received_lines.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives and takes at login what the test characters are there for, once they stand where
// the test put them (not when they are made, at the temple).
constexpr const char* TEST_SCRIPT = R"(
function post_login(id)
  local p = get_player_ptr(id)
  local name = p.name
  if p.x ~= 10 then return end
  if name == "Fuller" then
    give_item(id, Item(0xc7), 1)
    give_item(id, Item(0xc0), 2)
  elseif name == "Ringer" then
    remove_item(id, Item(0x53), 1, false)
  end
end
)";

class InventoryOnTheRealServer : public ::testing::Test {
 protected:
  void SetUp() override {
    spit(server.path("scripts/zz_inventory_test.lua"), TEST_SCRIPT);
    // The town without its spawners: a villager wandering by the stall would see a taker
    // before Mirela does, and the lines a test counts would carry his steps.
    server.remove_spawners();
    ASSERT_TRUE(server.start_listening()) << server.log();
  }

  // Everything up to the answer of the position question: all that came before it.
  static std::deque<std::string> lines_until_position(TestClient& client, const std::string& position) {
    client.send("^ i");
    return client.receive_until("L " + position);
  }

  ServerHarness server;
};

TEST_F(InventoryOnTheRealServer, AFullPackDropsANewItemAndStacksAHeldOne) {
  // The warrior's starting goods and sixty carrots of names of their own: more than
  // max_inventory.
  std::string extra;
  for (int n = 1; n <= 60; ++n) extra += "ITEM=000000c5..Carrot" + std::to_string(n) + " 1\n";
  auto fuller = enter_at(server, "Fuller", 1, 10, 20, [&](std::string& text) { text += extra; });
  ASSERT_TRUE(fuller);
  const std::deque<std::string> got = lines_until_position(*fuller, "1 10 20");
  size_t dropped = got.size(), stacked = got.size();
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == "M Inventory full, mushroom dropped on ground!") dropped = i;
    if (got[i] == "I c0 2 0") stacked = i;
  }
  ASSERT_LT(dropped, got.size()) << ::testing::PrintToString(got);
  ASSERT_LT(stacked, got.size());
  EXPECT_LT(dropped, stacked);
  for (const std::string& line : got) EXPECT_NE("I c7 1 0", line);

  // The mushroom lies at his feet, and still does not fit.
  fuller->send("g 10 20 1 1");
  fuller->send("^ i");
  const std::deque<std::string> after = fuller->receive_until("L 1 10 20");
  bool full = false;
  for (const std::string& line : after) full = full || line == "M Your inventory is full!";
  EXPECT_TRUE(full);
}

TEST_F(InventoryOnTheRealServer, TakingTheLastWornRingSendsTheEquipmentBeforeTheRemoval) {
  auto ringer = enter_at(server, "Ringer", 2, 10, 20, [](std::string& text) {
    const size_t at = text.find("\nRING1=00000000\n");
    if (at != std::string::npos) text.replace(at, 16, "\nRING1=00000053\n");
    text += "ITEM=00000053 1\n";
  });
  ASSERT_TRUE(ringer);
  const std::deque<std::string> got = lines_until_position(*ringer, "1 10 20");
  size_t removal = 0;
  while (removal < got.size() && got[removal] != "J 53 1 0") ++removal;
  ASSERT_LT(removal, got.size()) << server.log();
  ASSERT_GE(removal, 3u);
  // The equipment line without the ring, the statistics and the status line, the removal.
  EXPECT_EQ('#', got[removal - 3][0]) << got[removal - 3];
  EXPECT_FALSE(contains(got[removal - 3], " 53")) << got[removal - 3];
  EXPECT_EQ(0u, got[removal - 2].rfind("H ", 0));
  EXPECT_EQ('@', got[removal - 1][0]);
  for (size_t i = 0; i < removal - 3; ++i) EXPECT_NE('#', got[i][0]) << "a single equipment line, before";
}

// The bundled town's market stall, watched by Mirela: a pick-up there is one item, a
// pick-up of everything around takes the rest, and she tells on the taker.
TEST_F(InventoryOnTheRealServer, TheMarketStallAndItsWatcher) {
  auto taker = enter_at(server, "Taker", 3, 23, 13, {});
  ASSERT_TRUE(taker);
  lines_until_position(*taker, "1 23 13");
  taker->send("g 23 12 1 0");
  std::deque<std::string> got = lines_until_position(*taker, "1 23 13");
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "I c0 1 0"));
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "M \x17Mirela notices Taker take the loaf of bread! "))
      << "she says so to whoever sees her";

  taker->send("g 26 12 1 0");
  got = received::without_timed_state(lines_until_position(*taker, "1 23 13"));
  EXPECT_TRUE(got.empty()) << "Bertram's cheese lies three squares away: " << ::testing::PrintToString(got);

  taker->send("G");
  got = lines_until_position(*taker, "1 23 13");
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "I c1 1 0"));
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "I c5 1 0"));
}

}  // namespace
