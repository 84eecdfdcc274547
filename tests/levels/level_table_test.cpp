// The table of loaded levels and what it answers for the level transfer.
#include <gtest/gtest.h>

#include "smap_fixture.h"
#include "world/levels/creature_level.h"

namespace {

using LevelTable = SMapTest;

TEST_F(LevelTable, OneEmptySlotPerLevelNumberAtStart) {
  EXPECT_EQ(300, NUM_STATIC_LEVELS);
  EXPECT_EQ(static_cast<size_t>(num_levels), levels.size());
  for (int n : {-1, 0, 7, 299, 300, 100000}) {
    EXPECT_EQ(nullptr, get_loaded_map(n)) << n;
    EXPECT_EQ(nullptr, get_creature_level(n)) << n;
  }
}

TEST_F(LevelTable, LoadedLevelsAndWhatTheTransferAsksOfThem) {
  levels[7] = open_level(5, 5, 7);
  levels[299] = open_level(5, 5, 299);
  EXPECT_EQ(levels[7].get(), get_loaded_map(7));
  EXPECT_EQ(levels[299].get(), get_loaded_map(299));
  EXPECT_EQ(nullptr, get_loaded_map(8));
  EXPECT_EQ(7, map_file_number(7));
  EXPECT_EQ(8, map_file_number(8));
  EXPECT_FALSE(level_edited_by_script(7));
  EXPECT_FALSE(is_betting_ring_level(7));
  levels[7]->lua_edited_this_map = true;
  levels[7]->betting_ring = true;
  EXPECT_TRUE(level_edited_by_script(7));
  EXPECT_TRUE(is_betting_ring_level(7));

  // An instance beyond the static levels shares the file of the level it copies.
  levels.resize(301);
  num_levels = 301;
  levels[300] = open_level(5, 5, 300);
  levels[300]->instance = true;
  levels[300]->instance_level = 7;
  EXPECT_EQ(7, map_file_number(300));
  EXPECT_EQ(levels[300].get(), get_creature_level(300));
  // A slot the table does not count is not looked at.
  num_levels = 300;
  EXPECT_EQ(nullptr, get_loaded_map(300));
}

}  // namespace
