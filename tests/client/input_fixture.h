#pragma once
// The base of the tests of the player's input: the bundled world's tables, a small level
// of grass in a temporary working folder, the client in game at (5, 5) on level 1 with its
// last confirmed position there, connected to a scripted peer, on a clock the test moves.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/client/client_fixture.h"
#include "tests/client/scripted_peer.h"
#include "tests/common/temp_dir.h"

// The shared settings, skills, classes, races, tiles, items and spells of the run folder.
void load_bundled_tables();

class InputTest : public ClientTest {
 protected:
  static constexpr int GRASS = 33, WALL = 35;
  static constexpr int64_t T0 = 1000000;

  InputTest();

  // Moves the clock on and runs one whole pass of the main loop (without its rest).
  void pass(int64_t ms = 1);
  // Passes until the move gate opens again.
  void wait_for_move_gate();
  // The key held for one pass once the move gate has opened.
  void step_once(int scancode);
  // A key typed now, read by the next pass.
  void press(int key);
  // Every line the client sent since the last call.
  std::vector<std::string> lines_sent();
  // Writes a spell table of the test's own ("dat/spells.txt" of the working folder, one
  // line per spell as the data file has it) and loads it.
  void use_spells(const std::string& table);

  TempDir folder_{true};
  ScriptedPeer peer_;
  int64_t now_ = T0;
};

// A being the last frame drew (an entry of target_list).
void add_drawn_being(int id, int x, int y);

// A spell line of the data file: id, name, level, classes, cost type, school, skill
// requirement, cost, cool-off (ms) and target mode ("none", "directional", "autotarget").
std::string spell_line(int id, const std::string& name, int level, const std::string& classes, char cost_type,
                       const std::string& school, int skill_req, int cost, int cooloff, const std::string& target);
