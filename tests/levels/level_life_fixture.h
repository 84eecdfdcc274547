#pragma once
// The level table at work: level files written into the test's server folder, the calls
// the level code makes into the layers above it (quests, merchants, spawners, pets,
// monster removal, events, views and script hooks) written down in order, and the lines
// sent to the players caught before they reach the network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "smap_fixture.h"
#include "world/levels/level_edits.h"

// Holds every line sent to a player slot back, as a group send does, until it is read;
// what is left is thrown away afterwards.
class SentLines {
 public:
  SentLines() {
    // The program's network object starts with one slot; listening gives it one per player
    // (on a loopback port nobody connects to, kept for the rest of the test program).
    if (net.sock.size() < static_cast<size_t>(MAX_PLAYERS)) {
      EXPECT_EQ(0, net.sckListen(0, MAX_PLAYERS));
    }
    net.set_group_send();
  }
  ~SentLines() {
    for (std::string& pending : net.group_buffer) pending.clear();
    if (net.group_depth > 0) --net.group_depth;
  }
  SentLines(const SentLines&) = delete;
  SentLines& operator=(const SentLines&) = delete;

  // The lines sent to the slot since the last call.
  std::vector<std::string> to(int slot) {
    std::vector<std::string> out;
    std::string& pending = net.group_buffer[static_cast<size_t>(slot)];
    if (!pending.empty()) split(pending, std::string(1, PKT_BATCH_SEPARATOR), out);
    pending.clear();
    return out;
  }
};

class LevelLifeTest : public SMapTest {
 protected:
  void SetUp() override {
    SMapTest::SetUp();
    loaded_level_count = 0;
    // The seams take plain functions: they reach the running test through `current`.
    current = this;
    level_services.load_basic_npcs = [](int l) { note("basic_npcs " + std::to_string(l)); };
    level_services.put_quest_npcs_on_level = [](int l) { note("quest_npcs " + std::to_string(l)); };
    level_services.add_quest_items_to_level = [](int l, int i) {
      note("quest_items " + std::to_string(l) + " " + std::to_string(i));
    };
    level_services.load_merchants = [](int l) { note("merchants " + std::to_string(l)); };
    level_services.checkspawners = [](int l, const std::string& s) {
      note("spawners " + std::to_string(l) + " [" + s + "]");
    };
    level_services.kickstart_spawners = [](int l) { note("kickstart " + std::to_string(l)); };
    level_services.load_pet = [](int slot, int l) {
      note("load_pet " + std::to_string(slot) + " " + std::to_string(l));
    };
    level_services.unload_pet = [](int owner) { note("unload_pet " + std::to_string(owner)); };
    level_services.remove_mob = [](int id) {
      note("remove_mob " + std::to_string(id));
      monsters.remove(id);
    };
    level_services.send_event = [](int l, int actor, int x, int y, int typ, int sub, int tx, int ty) {
      note("event " + std::to_string(l) + " " + std::to_string(actor) + " " + std::to_string(x) + "," +
           std::to_string(y) + " " + std::to_string(typ) + " " + std::to_string(sub) + " " + std::to_string(tx) +
           "," + std::to_string(ty));
    };
    level_services.update_everyones_fov = [](int l) { note("views " + std::to_string(l)); };
    level_services.update_everyones_fov_near = [](int x, int y, int l) {
      note("views near " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(l));
    };
    level_scripts.load_map = [](int l, bool full) {
      note("load_map_hook " + std::to_string(l) + " " + std::to_string(full));
      return current->load_hook_result;
    };
    level_scripts.load_instance = [](int i, int t) {
      note("load_instance_hook " + std::to_string(i) + " " + std::to_string(t));
      return 0;
    };
    level_scripts.temp_map = [](int l, bool flag, const std::string& f) {
      note("temp_map_hook " + std::to_string(l) + " " + std::to_string(flag) + " " + f);
    };
  }

  static inline LevelLifeTest* current = nullptr;
  static void note(const std::string& call) { current->calls.push_back(call); }

  // Writes level n's files as the level drawn from the rows, with what `dress` puts on it.
  template <class Dress>
  void write_level(int n, const std::vector<std::string>& rows, Dress dress, int type = DUNGEON) {
    auto map = drawn(rows, n);
    map->type = type;
    dress(*map);
    ASSERT_EQ(0, map->save_map());
    ASSERT_EQ(0, map->save_features());
    ASSERT_EQ(0, map->save_items());
  }
  void write_level(int n, int w = 8, int h = 8, int type = DUNGEON) {
    write_level(n, std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.')),
                [](SMap&) {}, type);
  }

  // Player slot `id` in the game on level n at (x, y), registered on the level when it is
  // loaded.
  Player& in_game(int id, int n, int x = 1, int y = 1) {
    Player& p = player_table[id];
    p.id = id;
    p.in_use = true;
    p.name = "Player" + std::to_string(id);
    p.map_level = static_cast<short>(n);
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(y);
    if (SMap* map = get_loaded_map(n)) map->set_sent_data(x, y, id, 0, &p);
    return p;
  }

  // The calls made since the last look.
  std::vector<std::string> take_calls() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  std::vector<std::string> calls;
  int load_hook_result = 1;
};
