#pragma once
// Loads the small definition set of tests/data/items/dat (with its skills,
// classes and spells) into the global stores (the loaders read "dat/..." from the working
// folder) and clears the shared configuration keys the item rules read. Everything the
// test changes is put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"

class ItemDefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_file_name = log_dir_.file("log.txt");  // not beside the fixture files
    std::filesystem::current_path(DREL_TEST_DATA "/items");
    common_config.clear();
    common_config.set("stats", "strength,dexterity,intelligence");
    sc.load();
    spells.load();
    common_config.clear();
    wl.reload();
  }

 private:
  SavedGlobals saved_;
  TempDir log_dir_;
};
