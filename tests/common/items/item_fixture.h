#pragma once
// Loads the small definition set of tests/data/items/dat (with its skills,
// classes and spells) into the global stores (the loaders read "dat/..." from the working
// folder) and clears the shared configuration keys the item rules read.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"

class ItemDefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(DREL_TEST_DATA "/items");
    common_config.entries.clear();
    common_config.set("stats", "strength,dexterity,intelligence");
    sc.load();
    spells.load();
    common_config.entries.clear();
    wl.reload();
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    common_config.entries.clear();
  }

 private:
  std::filesystem::path old_dir_;
};
