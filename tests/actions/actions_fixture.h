#pragma once
// The player actions inside the test process, on a copy of the bundled world (its data
// tables and the town, Riverford, in the level table): players are put in the game
// directly at a square of the town, each with a TestClient on his slot, and what each
// client received is read back up to a mark line. Logging in for real (SessionTest) stays
// available for what happens across a login.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/id_pool.h"
#include "common/net/socket.h"
#include "tests/saved_global.h"
#include "tests/server/in_process_world.h"
#include "tests/server/session_fixture.h"
#include "tests/server/test_client.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

class ActionsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, monsters.load_bases());
  }

  static constexpr const char* MARK = "#end of test lines";
  // The bundled town's market stall: a pile of bread, an apple and a carrot (top first),
  // and beside it Bertram's cheese.
  static constexpr int PILE_X = 23, PILE_Y = 12, CHEESE_X = 26, CHEESE_Y = 12;
  static constexpr int BREAD = 0xc0, APPLE = 0xc1, CHEESE = 0xc2, CARROT = 0xc5;

  void TearDown() override {
    for (int id : spawned_) monsters.remove(id);
    // A test's goods must not reach the next test's pick of a random one.
    for (ItemList& pack : player_inventories) pack.clear();
    SessionTest::TearDown();
  }

  SMap& town() { return *get_loaded_map(TOWN); }

  // Puts the player of `slot` in the game (ready, alive) at (x, y) of the town with a client
  // connected to his slot; his account is "account<slot>".
  Player& join(int slot, const std::string& name, int x, int y) {
    clients_[static_cast<size_t>(slot)] = connect_to_slot(net, slot);
    return InProcessWorld::place_player(slot, name, x, y);
  }

  // Moves him to another square of the town.
  void move(int slot, int x, int y) {
    Player& p = player_table[slot];
    town().remove_sent_data(&p);
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(y);
    town().set_sent_data(x, y, p.id, p.code, &p);
  }

  // Everything the slot's client has received since the last call.
  std::deque<std::string> lines(int slot) {
    net.sckSend(slot, MARK);
    return clients_[static_cast<size_t>(slot)]->receive_until(MARK);
  }

  // A creature of that code on (x, y) of the town, taken away after the test.
  Monster* spawn(int code, int x, int y) {
    Monster* m = spawn_monster(code, x, y, TOWN, true);
    if (m) spawned_.push_back(m->id);
    return m;
  }

  // The items of a square's pile, top first, each "<item text> x<quantity>".
  std::vector<std::string> pile(int x, int y) {
    std::vector<std::string> out;
    for (const MapItem* r = town().get_item_ptr(x, y); r; r = r->next)
      out.push_back(r->code.str() + " x" + std::to_string(r->qty));
    return out;
  }

  // The player's list, head first, each "<item text> x<quantity>".
  static std::vector<std::string> carried(int slot) {
    std::vector<std::string> out;
    for (const item_list_node* n = player_inventories[slot].head; n; n = n->next)
      out.push_back(n->item.str() + " x" + std::to_string(n->quantity));
    return out;
  }

  std::array<std::unique_ptr<TestClient>, MAX_PLAYERS> clients_;
  std::vector<int> spawned_;
  // The creature kinds of the bundled world, loaded for the test.
  SavedGlobal<std::vector<MonsterBase>> bases_{monsters.bases};
  SavedGlobal<std::vector<std::vector<int>>> families_{monsters.family_table};
};

inline bool has_line(const std::deque<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
