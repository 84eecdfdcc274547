#pragma once
// The server's login and leaving run inside the test process, on a copy of the run folder
// (the bundled world's accounts, data tables and level files), with its real main loop
// passes and TestClients speaking to it over loopback. The level table holds the server
// levels the test loads from the world's level files, since the server cannot load levels
// on demand yet. The clock stands still, so no timer runs between the passes the test asks
// for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "platform/clock.h"
#include "server/main_loop.h"
#include "server/sessions/creation_limits.h"
#include "server/timers.h"
#include "services/game_clock.h"
#include "services/player_log_budget.h"
#include "services/server_flags.h"
#include "services/server_state.h"
#include "services/staff_lists.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"
#include "tests/server/saved_server_globals.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

// The level table and the working folder, put back afterwards.
class SavedLevelTable {
 public:
  SavedLevelTable()
      : levels_(std::move(levels)), num_levels_(num_levels), count_(loaded_level_count),
        cwd_(std::filesystem::current_path()) {
    levels.clear();
    levels.resize(NUM_STATIC_LEVELS);
    num_levels = NUM_STATIC_LEVELS;
    loaded_level_count = 0;
  }
  ~SavedLevelTable() {
    std::filesystem::current_path(cwd_);
    levels = std::move(levels_);
    num_levels = num_levels_;
    loaded_level_count = count_;
  }
  SavedLevelTable(const SavedLevelTable&) = delete;
  SavedLevelTable& operator=(const SavedLevelTable&) = delete;

 private:
  std::vector<std::unique_ptr<SMap>> levels_;
  int num_levels_, count_;
  std::filesystem::path cwd_;
};

class SessionTest : public ::testing::Test {
 protected:
  static constexpr const char* TESTER = "tester1";
  static constexpr const char* TESTER_PW = "tester1-pw";
  static constexpr int HUMAN = 0, WARRIOR = 0, MAGE = 1;
  static constexpr int HUMAN_MALE_LOOK = 0x200;
  // Level 1 of the bundled world, Riverford: its bind point, where new characters wake.
  static constexpr int TOWN = 1, BIND_X = 7, BIND_Y = 7;

  void SetUp() override {
    program_kind = PROGRAM_SERVER;
    std::filesystem::current_path(folder_.dir());
    log_file_name = folder_.path("sv_log.txt");
    server_dir_suffix.clear();
    server_config.set_file_name("server.cfg");
    common_config.set_file_name("dat/common.cfg");
    ASSERT_EQ(0, server_config.load());
    ASSERT_EQ(0, common_config.load());
    load_server_flags();
    ASSERT_EQ(0, sc.load());
    spells.load();
    ASSERT_EQ(0, wl.reload());
    ASSERT_EQ(0, tiledata.load());
    staff_lists.load();
    // The server clock stands at its first second: no timer runs.
    platform::set_fake_clock(1000000);
    start_clock = platform::now_ms();
    curr_s = 0;
    last_timer_second = 0;
    // The budgets of log lines and speech start whole, as in a server just started, and
    // so do the minutes of new characters.
    forget_log_budgets();
    forget_new_characters();
    ASSERT_EQ(0, net.sckListen(0, MAX_PLAYERS));
    loop_ = std::make_unique<MainLoop>();
    load_level(TOWN);
  }

  void TearDown() override {
    for (int i = 0; i < MAX_PLAYERS; ++i) player_ids.release(i);
  }

  // Loads level n of the world into the table, as the level life cycle will.
  SMap& load_level(int n) {
    auto map = std::make_unique<SMap>();
    EXPECT_EQ(0, map->load(n)) << "level " << n;
    map->load_features();
    map->load_items();
    SMap& ref = *map;
    levels[static_cast<size_t>(n)] = std::move(map);
    ++loaded_level_count;
    return ref;
  }

  // Runs main-loop passes until `done` holds (or two seconds went by).
  bool serve_until(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
      loop_->pass();
      if (done()) return true;
      platform::sleep_ms(1);
    }
    return false;
  }

  // Connects the client and lets the server accept it; the slot it got, -1 when none.
  int connect(TestClient& client) {
    std::vector<bool> before(MAX_PLAYERS);
    for (int i = 0; i < MAX_PLAYERS; ++i) before[static_cast<size_t>(i)] = player_ids.is_used(i);
    EXPECT_TRUE(client.connect(net.listening_port()));
    int slot = -1;
    serve_until([&] {
      for (int i = 0; i < MAX_PLAYERS; ++i)
        if (player_ids.is_used(i) && !before[static_cast<size_t>(i)]) slot = i;
      return slot >= 0;
    });
    return slot;
  }

  // Logs the client in: the server's reply ("" when none), with the slot it took.
  std::string log_in(TestClient& client, const LoginWords& words, int* slot_out = nullptr) {
    const int slot = connect(client);
    if (slot_out) *slot_out = slot;
    if (slot < 0 || client.read_ack() != 0) return "";
    client.send(words.line());
    serve_until([&] { return player_table[slot].in_use || player_ids.is_free(slot); });
    std::string reply;
    return client.receive(reply) ? reply : "";
  }

  // Logs in and reads the start-of-game lines; the slot.
  int enter(TestClient& client, const LoginWords& words) {
    int slot = -1;
    EXPECT_EQ("C0", log_in(client, words, &slot)) << log();
    StartOfGame start;
    EXPECT_TRUE(client.read_start_of_game(start));
    return slot;
  }

  static LoginWords new_warrior(const std::string& name, const std::string& account = TESTER,
                                const std::string& password = TESTER_PW) {
    return LoginWords::creating(account, password, name, HUMAN, WARRIOR, HUMAN_MALE_LOOK, 'M');
  }

  // The client sends a line and the server reads it.
  void say(TestClient& client, const std::string& line, const std::function<bool()>& done) {
    client.send(line);
    EXPECT_TRUE(serve_until(done)) << line;
  }

  std::string log() const { return slurp(log_file_name); }
  std::string player_file(const std::string& name) const { return folder_.path("splayers/" + name + ".plr"); }

  // Every line of the log after its time stamp.
  std::vector<std::string> log_lines() const { return folder_.log_lines(); }

  SavedGlobals saved_;
  SavedServerGlobals server_saved_;
  ServerHarness folder_;  // only its copy of the run folder; no server is started
  SavedLevelTable level_table_;
  std::unique_ptr<MainLoop> loop_;
};
