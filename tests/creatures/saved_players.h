#pragma once
// The five player slots, emptied for a test and put back afterwards: the records as they
// were, the inventories empty (as every test finds them).
#include <gtest/gtest.h>

#include <vector>

#include "world/creatures/player.h"

class SavedPlayers {
 public:
  SavedPlayers() : saved_(player_table, player_table + MAX_PLAYERS) {
    for (int i = 0; i < MAX_PLAYERS; ++i) {
      EXPECT_EQ(0, player_inventories[i].count) << "an earlier test left items in slot " << i;
      player_table[i] = Player();
      player_inventories[i].clear();
    }
  }
  ~SavedPlayers() {
    for (int i = 0; i < MAX_PLAYERS; ++i) {
      player_table[i] = saved_[static_cast<size_t>(i)];
      player_inventories[i].clear();
    }
  }
  SavedPlayers(const SavedPlayers&) = delete;
  SavedPlayers& operator=(const SavedPlayers&) = delete;

 private:
  std::vector<Player> saved_;
};
