/*
 * One object holds a test's snapshot of the server's globals: its members take the values when it
 * is built and put them back when it goes. What has no saved copy is handled by hand: inventories
 * and trade baskets are checked to be empty at the start and cleared at the end, connections are
 * closed, and the fake clock, fake levels, mapsets and console handler are removed. That work sits
 * in the destructor body, so it runs before the members restore the player slots and the other
 * values.
 */
#pragma once
// The server library's globals that a test can change (its state and clock, the rule
// switches, the player slots and their lists, the network object's connections, the
// stand-ins a test puts in place of the level table and the clock, the staff lists), put
// back when the test ends. A fixture declares it after SavedGlobals and before everything
// else.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "actions/player_timer.h"
#include "common/net/socket.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "server/console_signals.h"
#include "server/level_upkeep.h"
#include "server/main_loop.h"
#include "server/mapsets.h"
#include "services/game_clock.h"
#include "services/server_flags.h"
#include "services/server_levels.h"
#include "services/server_state.h"
#include "services/staff_lists.h"
#include "tests/saved_global.h"
#include "world/creatures/player.h"

class SavedServerGlobals {
 public:
  SavedServerGlobals() {
    for (int i = 0; i < MAX_PLAYERS; ++i) {
      players_[i] = std::make_unique<SavedGlobal<Player>>(player_table[i]);
      pending_[i] = std::make_unique<SavedGlobal<std::string>>(pending_player_lines[i]);
      // A failed check does not stop the constructor; it marks this test as failed, though the
      // stray items came from an earlier one.
      EXPECT_EQ(0, player_inventories[i].count) << "an earlier test left an inventory behind";
      EXPECT_EQ(0, trade_baskets[i].count) << "an earlier test left a trade basket behind";
    }
  }
  ~SavedServerGlobals() {
    for (int i = 0; i < MAX_PLAYERS; ++i) {
      player_inventories[i].clear();
      trade_baskets[i].clear();
      // Connections are closed while the player slots still hold the test's values, since players_
      // is destroyed after this body.
      net.close_connection(i);
    }
    platform::close_socket(net.listen_sock);
    // The system may hand the closed descriptor's number out again, so it must not stay here.
    net.listen_sock = -1;
    net.group_depth = 0;
    platform::clear_fake_clock();
    clear_fake_server_levels();
    forget_mapsets();
    remove_console_handler();
  }
  SavedServerGlobals(const SavedServerGlobals&) = delete;
  SavedServerGlobals& operator=(const SavedServerGlobals&) = delete;

 private:
  SavedGlobal<int> quit_flag_{quit_flag};
  SavedGlobal<bool> shutdown_when_empty_{shutdown_when_empty};
  SavedGlobal<int> shutdown_countdown_{shutdown_countdown};
  SavedGlobal<bool> restart_pending_{restart_pending};
  SavedGlobal<int> following_dm_{following_dm};
  SavedGlobal<StaffLists> staff_lists_{staff_lists};
  SavedGlobal<bool> exit_when_empty_{exit_when_empty};
  SavedGlobal<int64_t> start_clock_{start_clock};
  SavedGlobal<int64_t> curr_s_{curr_s};
  SavedGlobal<int> curr_ms_{curr_ms};
  SavedGlobal<int64_t> curr_tenths_{curr_tenths};
  SavedGlobal<int64_t> last_timer_second_{last_timer_second};
  SavedGlobal<int64_t> timer_last_tenth_{timer_last_tenth};
  SavedGlobal<int64_t> timer_last_second_{timer_last_second};
  SavedGlobal<int> moon_phase_{moon_phase};
  SavedGlobal<int> game_time_{game_time};
  SavedGlobal<int> unload_cursor_{unload_cursor};
  SavedGlobal<bool> pktdump_on_{pktdump_on};
  SavedGlobal<int> max_level_{max_level};
  SavedGlobal<bool> permadeath_{PERMADEATH};
  SavedGlobal<bool> player_levels_{PLAYER_LEVELS};
  SavedGlobal<float> stat_value_{STAT_VALUE};
  SavedGlobal<bool> disable_level_req_{disable_level_req};
  SavedGlobal<bool> enforced_pvp_{enforced_pvp};
  SavedGlobal<int> enforced_pvp_min_level_{enforced_pvp_min_level};
  // Held by pointer so that the constructor's loop can build each one on its own slot.
  std::array<std::unique_ptr<SavedGlobal<Player>>, MAX_PLAYERS> players_;
  std::array<std::unique_ptr<SavedGlobal<std::string>>, MAX_PLAYERS> pending_;
};
