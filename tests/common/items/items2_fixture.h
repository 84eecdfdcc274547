#pragma once
// Loads the small definition set under tests/data/items2/dat into the global store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"

// The item with the given bits of its code word set as well.
inline Item with_bits(Item item, uint32_t bits) {
  item.code |= bits;
  return item;
}

inline std::string items2_data_dir() { return std::string(DREL_TEST_DATA) + "/items2"; }

// The loader reads "dat/..." from the working folder, which is restored afterwards.
// The shared configuration keys the item rules read are cleared, and so is the spell table.
inline void load_items2_definitions() {
  common_config.clear();
  spells.rows.clear();
  SavedWorkingFolder folder;
  std::filesystem::current_path(items2_data_dir());
  wl.reload();
  ASSERT_NE(wl.get_def(Item(0x010)), nullptr) << "fixture definitions did not load";
}

// The definitions loaded afresh for each test, the log in a temporary folder, and every
// global put back after the test.
class Items2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    log_file_name = log_dir_.file("log.txt");
    load_items2_definitions();
  }

 private:
  SavedGlobals saved_;
  TempDir log_dir_;
};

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
