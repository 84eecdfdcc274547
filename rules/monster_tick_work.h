#pragma once
// What one run of the monster tick gathers while it walks the registry, and the steps of
// each monster's turn that live beside the tick itself (monster_upkeep.cpp).
#include <set>
#include <vector>

class Monster;

struct TickWork {
  struct Entry {
    int x, y, level;
    int id;  // -1: the square was left or the creature vanished
  };
  // Levels a player used this real minute or the last.
  std::vector<bool> active_levels;
  std::vector<Entry> updates;
  std::set<int> levels_to_refresh;
  std::set<int> players_to_refresh;

  bool is_active(int level) const {
    return level >= 0 && static_cast<size_t>(level) < active_levels.size() && active_levels[static_cast<size_t>(level)];
  }
  void changed(const Monster& m);
  void vacated(int x, int y, int level) { updates.push_back({x, y, level, -1}); }
};

// The once-a-second upkeep of the monster of that id. False when its heartbeat script
// removed it (its square is then noted as vacated); `changed` tells whether players must
// be shown its new state.
bool run_upkeep(int id, TickWork& work, bool& changed);
// A pet without loyalty leaves its owner; at loyalty 2 it turns wild.
void check_desertion(Monster& m, bool& changed);
// Tenths of a second the monster waits between two actions.
int action_delay(Monster& m);
