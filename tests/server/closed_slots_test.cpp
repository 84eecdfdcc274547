// A connection that closes while lines are still on their way to it: its slot forgets the
// socket at once, nothing more is written to it, and whoever takes the slot next hears
// none of what was meant for the one who left.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "tests/server/real_server_entry.h"
#include "tests/server/scripted_players.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int BURST_LINES = 150;
constexpr const char* BURST_WORD = "burst";

bool heard_burst(const std::deque<std::string>& lines) {
  for (const std::string& l : lines)
    if (l.find(BURST_WORD) != std::string::npos) return true;
  return false;
}

// The slot the server's nth removal line of the character names; -1 when there is none.
int removed_slot(const std::string& log, const std::string& name, int nth) {
  const std::regex removal(name + R"( \(id=(\d+), .*quit/removed)");
  int seen = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), removal); it != std::sregex_iterator(); ++it)
    if (++seen == nth) return std::stoi((*it)[1]);
  return -1;
}

TEST(ClosedSlots, ANewConnectionInTheSlotOfOneWhoLeftMidBurstHearsNoneOfIt) {
  ServerHarness server;
  server.remove_spawners();
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto anna = enter_at(server, "Anna", 1, 14, 8);
  auto bert = enter_at(server, "Bert", 2, 15, 8);
  ASSERT_TRUE(anna && bert);
  bert->send("^ i");
  bert->receive_until("L 1 15 8");

  // Bert's emotes reach Anna one pass after another; she goes after hearing the first.
  for (int i = 0; i < BURST_LINES; ++i) bert->send("E " + std::string(BURST_WORD) + " " + std::to_string(i));
  std::string line;
  bool heard = false;
  while (!heard && anna->receive(line)) heard = line.find(BURST_WORD) != std::string::npos;
  ASSERT_TRUE(heard) << server.log();
  anna->close();
  // Her second removal (the first came when her character was made): the server saw her
  // socket close, or reset when lines were still coming to her.
  int anna_slot = -1;
  for (int waited = 0; waited < ServerHarness::DEFAULT_TIMEOUT_MS && anna_slot < 0; waited += 20) {
    anna_slot = removed_slot(server.log(), "Anna", 2);
    if (anna_slot < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(anna_slot, 0) << server.log();

  // Cara comes in while the burst goes on, far from Bert (an emote carries five squares).
  TestClient cara;
  ASSERT_EQ("C0", cara.log_in(server.port(), LoginWords::creating("tester3", "tester3-pw", "Cara", 0, 0, 0x200, 'M')));
  StartOfGame start;
  ASSERT_TRUE(cara.read_start_of_game(start));
  EXPECT_EQ(0u, start.init.rfind("INIT " + std::to_string(anna_slot) + " ", 0))
      << "Cara takes the slot Anna left: " << start.init;

  // By the answer to his position question every emote of Bert's has been handled.
  bert->send("^ i");
  std::deque<std::string> said = bert->receive_until("L 1 15 8", 20000);
  EXPECT_TRUE(heard_burst(said)) << "Bert hears his own emotes";
  cara.send("^ i");
  EXPECT_FALSE(heard_burst(cara.receive_until("L 1 7 7")));
  EXPECT_EQ(std::string::npos, server.log().find("SOCKET: error")) << server.log();
}

// A player who pulls the plug in a fight stays in the game a while with no connection:
// what is said near him is told to nobody, and no socket is written for it.
const char* const FIGHT_SCRIPT = R"(
function post_login(id)
  local p = get_player_ptr(id, false)
  if p.name == "Ann" then
    p.weapon = Item(0)
    -- Once: Ann logs in twice (her character is made first).
    if rat_spawned then return end
    rat_spawned = true
    local m = spawn_at(0x210, 23, 8, 1, false)
    m.hp = 1000
    m.immobile = true
    vars:set_key_in_file("rat", tostring(m.id))
  end
end
)";

// Where the log says the server saw the slot's socket go: closed, or reset when lines were
// still on their way to its peer; npos when it has not within the wait.
size_t socket_gone_at(const ServerHarness& server, int slot) {
  const std::string closed = "player " + std::to_string(slot) + " socket closed.",
                    reset = "player " + std::to_string(slot) + " socket error.";
  for (int waited = 0; waited < ServerHarness::DEFAULT_TIMEOUT_MS; waited += 20) {
    const std::string log = server.log();
    const size_t at = std::min(log.find(closed), log.find(reset));
    if (at != std::string::npos) return at;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::string::npos;
}

class LinkDead : public scripted::ScriptedPlayers {
 protected:
  void SetUp() override {
    server_.remove_spawners();
    use_script("zz_closed_slots_test.lua", FIGHT_SCRIPT, {"rat"});
    start();
  }
};

TEST_F(LinkDead, NothingIsWrittenForAPlayerWhoLeftInAFight) {
  enter("Ann", 1, 22, 8);
  enter("Bob", 2, 22, 9);
  const int rat = var("rat");
  ASSERT_GT(rat, 0) << server_.log();
  exchange("Ann", "");  // the equipment line the script's weapon brings
  const scripted::Lines blow = exchange("Ann", "a n 23 8 1 " + std::to_string(rat) + " 0 0 0");
  ASSERT_TRUE(scripted::find_line(blow, "A ")) << ::testing::PrintToString(blow);
  clients_["Ann"]->close();
  const size_t gone = socket_gone_at(server_, 0);
  ASSERT_NE(std::string::npos, gone) << server_.log();
  for (int i = 0; i < 20; ++i) clients_["Bob"]->send("E " + std::string(BURST_WORD) + " " + std::to_string(i));
  EXPECT_TRUE(heard_burst(exchange("Bob", "")));
  const std::string log = server_.log();
  EXPECT_EQ(std::string::npos, log.find(" quit/removed", gone)) << "Ann lies link-dead: " << log;
  EXPECT_EQ(std::string::npos, server_.log().find("SOCKET: error")) << server_.log();
}

}  // namespace
