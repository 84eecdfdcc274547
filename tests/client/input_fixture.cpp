/*
 * Sets up the world the input tests play in and gives them the steps to drive it. The constructor
 * loads the tables, sets the clock, connects the client to the peer and lays out the level. A test
 * then puts keys into input_, which the client acts on only when pass() moves now_ on and runs the
 * main loop, and lines_sent() reads the result at the peer.
 */
#include "tests/client/input_fixture.h"

#include <filesystem>

#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "platform/clock.h"

// The tables are read by relative path, so the run folder is the working folder while they load.
// It must be put back: use_spells() writes dat/spells.txt relative to it and would overwrite the
// bundled table.
void load_bundled_tables() {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(DREL_RUN_DIR);
  common_config.set_file_name("dat/common.cfg");
  EXPECT_EQ(0, common_config.load());
  EXPECT_EQ(0, sc.load());
  EXPECT_EQ(0, tiledata.load());
  EXPECT_EQ(0, wl.reload());
  spells.load();
  std::filesystem::current_path(here);
}

void add_drawn_being(int id, int x, int y) {
  item_list_node* n = target_list.add(Item(0x500 + id), 1, 1, true);
  n->id = id;
  n->kind = 'i';
  n->x = x;
  n->y = y;
}

std::string spell_line(int id, const std::string& name, int level, const std::string& classes, char cost_type,
                       const std::string& school, int skill_req, int cost, int cooloff, const std::string& target) {
  // The id is written in hex (26 as 1a), the other numbers in decimal.
  return sprintf_to_string("%x\t%s\t%s\t%s\t\t%d\t1\t%s\t%c\t%s\t%d\t%d\t%d\t%s\tn\t0\t\t\t0\ty\t-\t\"\"\n", id,
                           name.c_str(), name.c_str(), name.c_str(), level, classes.c_str(), cost_type, school.c_str(),
                           skill_req, cost, cooloff, target.c_str());
}

InputTest::InputTest() {
  input_.patience_polls = 1 << 30;  // passes read no key most of the time
  load_bundled_tables();
  platform::set_fake_clock(T0);
  client.reset_cycle_state();
  EXPECT_EQ(0, net.skcConnect("127.0.0.1", peer_.port()));
  EXPECT_TRUE(peer_.accept());
  cmap.set_size(12, 12, false);
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 12; ++y) cmap.set_tile(x, y, GRASS);
  cmap.level = 1;
  cmap.type = DUNGEON;
  me.id = 0;
  me.hp = 20;
  me.map_level = 1;
  me.x = me.y = 5;
  input_state.server_x = input_state.server_y = 5;
  in_game = level_ready = data_ready = inventory_synced = true;
}

void InputTest::pass(int64_t ms) {
  now_ += ms;
  platform::set_fake_clock(now_);
  ASSERT_TRUE(client.pass_work());
}

void InputTest::wait_for_move_gate() {
  // At most 100 passes of 10 ms, one second of the fake clock.
  for (int i = 0; i < 100 && !client.gates.move_ready; ++i) pass(10);
  ASSERT_TRUE(client.gates.move_ready);
}

void InputTest::step_once(int scancode) {
  // Let go first, or a pass that waits for the gate could already take a step with the key.
  input_.release(scancode);
  wait_for_move_gate();
  input_.hold(scancode);
  pass();
}

void InputTest::press(int key) { input_.key(key); }

std::vector<std::string> InputTest::lines_sent() {
  std::vector<std::string> out;
  std::string line;
  while (peer_.receive(line, 50)) out.push_back(line);
  return out;
}

void InputTest::use_spells(const std::string& table) {
  std::filesystem::create_directories("dat");
  spit("dat/spells.txt", table);
  spells.load();
}
