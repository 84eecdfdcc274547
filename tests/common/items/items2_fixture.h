#pragma once
// Loads the small definition set under tests/data/items2/dat into the global store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/config.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"

inline std::string items2_data_dir() { return std::string(DREL_TEST_DATA) + "/items2"; }

// The loader reads "dat/..." from the working folder, which is restored afterwards.
// The shared configuration keys the item rules read are cleared, and so is a spell
// table that an earlier test of the same program left behind (TwoSpells adds spells).
inline void load_items2_definitions() {
  common_config.entries.clear();
  spells.rows.clear();
  char old_dir[4096];
  ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
  ASSERT_EQ(chdir(items2_data_dir().c_str()), 0);
  wl.reload();
  ASSERT_EQ(chdir(old_dir), 0);
  ASSERT_NE(wl.get_def(Item(0x010)), nullptr) << "fixture definitions did not load";
}

// Spells 2 ("fireball", circle 2) and 30 (circle 0); cleared again by the destructor.
struct TwoSpells {
  TwoSpells() {
    spells.rows.assign(31, spell_struct());
    spells.rows[2].name = "fireball";
    spells.rows[2].full_name = "Fire Ball";
    spells.rows[2].circle = 2;
    spells.rows[30].name = "glow";
  }
  ~TwoSpells() { spells.rows.clear(); }
};
