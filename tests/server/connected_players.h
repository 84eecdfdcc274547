#pragma once
// A server inside the test process: the network object listens on a free loopback port
// and a TestClient is connected to each player slot a test asks for, with the slot's
// player record in the game at a given place. The senders under test write to `net` as
// the running server does; what each client received is read back up to a mark line.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "platform/sockets.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"
#include "tests/server/saved_server_globals.h"
#include "tests/server/test_client.h"
#include "world/creatures/player.h"

class ConnectedPlayers : public ::testing::Test {
 protected:
  static constexpr const char* MARK = "#end of test lines";

  void SetUp() override {
    program_kind = PROGRAM_SERVER;
    log_file_name = dir.file("sv_log.txt");
    ASSERT_EQ(0, net.sckListen(0, MAX_PLAYERS));
  }

  // Connects a client to `slot` and puts its player in the game (ready: his client has
  // finished loading) at (x, y) on the level.
  Player& join(int slot, const std::string& name, int level, int x, int y, bool ready = true) {
    clients[slot] = connect_to_slot(net, slot);
    player_ids.mark_used(slot);
    Player& p = player_table[slot];
    p.reset();
    p.id = slot;
    p.name = name;
    p.in_use = true;
    p.entered = ready;
    p.map_level = static_cast<short>(level);
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(y);
    return p;
  }

  // Everything slot's client has received since the last call.
  std::deque<std::string> lines(int slot) {
    net.sckSend(slot, MARK);
    return clients[slot]->receive_until(MARK);
  }

  SavedGlobals saved;
  SavedServerGlobals server_saved;
  TempDir dir{true};
  std::array<std::unique_ptr<TestClient>, MAX_PLAYERS> clients;
};
