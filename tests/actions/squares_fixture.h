#pragma once
// The squares of the bundled world's Proving Yard (level 4) inside the test process: the
// yard and the town in the level table, players put in the game on the yard, and what
// their clients received, filtered to the kinds of line a test is about.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/utils.h"
#include "server/dispatcher.h"
#include "services/inventory.h"
#include "tests/actions/actions_fixture.h"
#include "tests/saved_global.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

class SquaresTest : public ActionsTest {
 protected:
  static constexpr int YARD = 4, OLD_WELL = 2;

  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    load_level(YARD);
  }

  SMap& yard() { return *get_loaded_map(YARD); }

  // Player `slot` in the game on the yard at (x, y), his client connected.
  Player& enter_yard(int slot, const std::string& name, int x, int y) {
    Player& p = join(slot, name, x, y);
    town().remove_sent_data(&p);
    p.map_level = YARD;
    yard().set_sent_data(x, y, p.id, p.code, &p);
    lines(slot);
    return p;
  }

  // A creature of that code on (x, y) of the yard (spawned in the town, then carried over).
  Monster* spawn_on_yard(int code, int x, int y) {
    Monster* m = spawn(code, 30, 20);
    if (!m) return nullptr;
    town().remove_sent_data(m);
    m->map_level = YARD;
    m->x = static_cast<short>(x);
    m->y = static_cast<short>(y);
    yard().set_sent_data(x, y, m->id, m->code, m);
    return m;
  }

  // Puts him on another square of his level, as a test's starting point.
  void place(int slot, int x, int y) {
    Player& p = player_table[slot];
    SMap* map = get_loaded_map(p.map_level);
    map->remove_sent_data(&p);
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(y);
    map->set_sent_data(x, y, p.id, p.code, &p);
    p.cooloffs[CO_MOVEMENT] = 0;
  }

  // What his client received since the last call, the lines whose first character is
  // one of `kinds`.
  std::vector<std::string> said(int slot, const std::string& kinds = "MPmLq") {
    std::vector<std::string> out;
    for (const std::string& l : lines(slot))
      if (!l.empty() && kinds.find(l[0]) != std::string::npos) out.push_back(l);
    return out;
  }

  // "m -1 x y level facing": the line that puts his client on the square.
  static std::string put_at(int x, int y, int level, int facing) {
    return "m -1 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(level) + " " +
           std::to_string(facing);
  }

  // A step request from his square to (x, y) of the yard.
  static std::string step(int x, int y) { return "m " + std::to_string(x) + " " + std::to_string(y) + " 4"; }

  SavedRandomStream random_;
};

// The colour character of game messages, as the lines carry it.
inline std::string coloured(const std::string& text) { return std::string(1, '\x18') + text; }
