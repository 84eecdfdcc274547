// Houses as a client meets them on the real drelsv: the cottage of tester5 in the Proving
// Yard (hooks from (23,17) to (26,18), dirt at (25,17)) and the merchants' square east of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/strings.h"
#include "tests/actions/world_names.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "world/levels/cmap.h"

namespace {

constexpr int COTTAGE_ACCOUNT = 5;

class HousesOnTheRealServer : public ::testing::Test {
 protected:
  // Keeper stands in his cottage at (26,18) with the house-keeping items.
  void enter() {
    client_ = enter_on_level(server, "Keeper", COTTAGE_ACCOUNT, YARD, 26, 18, [](std::string& text) {
      text +=
          "ITEM=0000016f 1\nITEM=00100581 2\nITEM=0000055a 2\nITEM=0000015a 1\nITEM=002005bb 1\nITEM=00000150 1\n";
    });
    ASSERT_TRUE(client_);
    answers({});
  }
  // What the lines brought, up to the answer of the position question asked after them.
  std::deque<std::string> answers(const std::vector<std::string>& sent) {
    for (const std::string& line : sent) client_->send(line);
    client_->send("^ i");
    return client_->receive_until("L 4 26 18");
  }
  // Only the message lines among them.
  std::vector<std::string> said(const std::vector<std::string>& sent) {
    std::vector<std::string> out;
    for (const std::string& l : answers(sent))
      if (l.rfind("M ", 0) == 0) out.push_back(l);
    return out;
  }

  ServerHarness server;
  std::unique_ptr<TestClient> client_;
};

TEST_F(HousesOnTheRealServer, TerraformingPlantingAndAMerchant) {
  // The bundled world's merchant of Keeper's stands on the market spot; this one places his
  // first.
  server.remove_file("etc/plyrmerchs.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  enter();
  // The stone floor comes up as a tile item of its tile (46: material 14, kind 2).
  std::deque<std::string> got = answers({"U 16f 26 17 4 1"});
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "M Tile removed!")) << ::testing::PrintToString(got);
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "I 2e16e 1 0")) << ::testing::PrintToString(got);
  EXPECT_EQ(std::vector<std::string>{"M You cannot get that tile!"}, said({"U 16f 26 17 4 1"}));
  // The level file was written with the dirt in it.
  CMap saved;
  ASSERT_EQ(0, saved.read_level_bytes(slurp(server.path("smaps/lvl004.map"))));
  EXPECT_EQ(32, saved.get_tile(26, 17));
  // Laid back onto the dirt, nothing comes back.
  got = answers({"U 2e16e 26 17 4 1"});
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "M Tile set!")) << ::testing::PrintToString(got);
  EXPECT_EQ(got.end(), std::find_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("I ", 0) == 0; }));
  EXPECT_EQ(std::vector<std::string>{"M You may only terraform on tiles marked as yours (eg: in your house)!"},
            said({"U 16f 27 17 4 1"}));

  EXPECT_EQ((std::vector<std::string>{"M Seed planted!", "M There is already something planted here!",
                                      "M Plant watered.", "M The ground gets wet!",
                                      "M Requires brewers' yeast in inventory.", "M Use sickle on what?"}),
            said({"U 100581 25 17 4 1", "U 100581 25 17 4 1", "U 55a 25 17 4 1", "U 55a 25 18 4 1",
                  "U 2005bb 25 18 4 1", "U 15a 27 17 4 1"}));

  // The square kept for player merchants needs no house near it.
  EXPECT_EQ((std::vector<std::string>{"M Merchant created!", "M You see Keeper's merchant."}),
            said({"U 150 27 17 4 1", "s 27 17 0"}));
}

TEST_F(HousesOnTheRealServer, HousingSwitchedOff) {
  server.set_setting("disable_housing", "1");
  ASSERT_TRUE(server.start_listening()) << server.log();
  enter();
  EXPECT_EQ((std::vector<std::string>{"M Housing disabled on this server!", "M Housing disabled on this server!",
                                      "M Housing disabled on this server!"}),
            said({"U 16f 26 17 4 1", "U 100581 25 17 4 1", "U 55a 25 17 4 1"}));
}

}  // namespace
