// Connections that hold a slot without playing, on the real server, whose clock the test
// moves on instead of waiting: connections that never enter the game, or stall inside a
// frame, are let go in their sixth second; a player whose client falls silent is logged
// as lagging from 200 tenths on and removed, saved, after 45 seconds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/net/frame.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count_holding(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& l : lines)
    if (contains(l, part)) ++n;
  return n;
}

class IdleConnections : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start_listening()) << server.log(); }

  // Moves the server's clock on by step_ms at a time, giving the loop a few passes after
  // each step, until the log holds `count` lines with `part`; false after `steps` steps.
  bool advance_until(const std::string& part, int count, int64_t step_ms, int steps) {
    for (int i = 0; i < steps; ++i) {
      if (count_holding(server.log_lines(), part) >= count) return true;
      if (!clock.advance(step_ms)) return false;
      platform::sleep_ms(25);
    }
    return count_holding(server.log_lines(), part) >= count;
  }

  ServerHarness server;
  ClockShiftControl clock{server};
};

struct Idler {
  const char* name;
  std::string sends;  // what each connection sends after the acknowledgement
};

void PrintTo(const Idler& c, std::ostream* os) { *os << c.name; }

class ConnectionsThatDoNotEnter : public IdleConnections, public ::testing::WithParamInterface<Idler> {};

// Five connections take the five slots; the sixth is turned away. In their sixth second
// they are let go, and a player then gets in.
TEST_P(ConnectionsThatDoNotEnter, AreLetGoInTheirSixthSecond) {
  std::vector<std::unique_ptr<TestClient>> idlers;
  for (int i = 0; i < 5; ++i) {
    idlers.push_back(std::make_unique<TestClient>());
    ASSERT_TRUE(idlers.back()->connect(server.port()));
    ASSERT_EQ(0, idlers.back()->read_ack());
    if (!GetParam().sends.empty()) {
      ASSERT_TRUE(idlers.back()->send_raw(GetParam().sends));
    }
  }
  EXPECT_EQ("NAK", TestClient().log_in(server.port(), LoginWords::existing("tester1", "tester1-pw", "Nobody")));
  ASSERT_TRUE(advance_until("UNKNOWN (id=", 5, 1000, 60)) << server.log();
  for (auto& idler : idlers) {
    std::string line;
    EXPECT_FALSE(idler->receive(line, 2000));
    EXPECT_TRUE(idler->closed());
  }
  TestClient player;
  EXPECT_EQ("C0", player.log_in(server.port(), LoginWords::creating("tester1", "tester1-pw", "Anna", 0, 0, 0x200, 'M')))
      << server.log();
  EXPECT_EQ(0, count_holding(server.log_lines(), "message packing error")) << "a stall is no framing error";
}

INSTANTIATE_TEST_SUITE_P(Server, ConnectionsThatDoNotEnter,
                         ::testing::Values(Idler{"SendingNothing", ""},
                                           Idler{"StallingInsideAFrame", std::string(1, PKT_SOH) + "00"}),
                         [](const ::testing::TestParamInfo<Idler>& info) { return std::string(info.param.name); });

// A player in the game whose client sends nothing more: at 200 tenths of lag (his login
// set 100) the log says so, not at 150; after 45 silent seconds he is removed, his file
// saved.
TEST_F(IdleConnections, ASilentPlayerIsLoggedAsLaggingThenRemovedAndSaved) {
  TestClient anna;
  ASSERT_EQ("C0", anna.log_in(server.port(), LoginWords::creating("tester1", "tester1-pw", "Anna", 0, 0, 0x200, 'M')));
  StartOfGame start;
  ASSERT_TRUE(anna.read_start_of_game(start));
  const std::string file = server.path("splayers/Anna.plr");
  ASSERT_TRUE(platform::file_exists(file)) << "written when he was made";
  std::remove(file.c_str());

  ASSERT_TRUE(advance_until("player Anna id=0 is lagged t=200", 1, 100, 400)) << server.log();
  const std::vector<std::string> lines = server.log_lines();
  EXPECT_EQ(1, count_holding(lines, "is lagged"));
  EXPECT_EQ(0, count_holding(lines, "Removing disconnected player"));

  ASSERT_TRUE(advance_until("Removing disconnected player with id=0.", 1, 1000, 120)) << server.log();
  EXPECT_TRUE(server.wait_for_log("Anna (id=0, ip=")) << server.log();
  EXPECT_TRUE(platform::file_exists(file));
  EXPECT_TRUE(contains(slurp(file), "Anna")) << slurp(file);
  std::string line;
  while (anna.receive(line, 2000)) {
  }
  EXPECT_TRUE(anna.closed());
}

}  // namespace
