#pragma once
// A server folder for the monster tests: a fresh temporary working folder holding the
// fixture spells and monster file (tests/data/monsters), with the spells and the monster
// bases loaded from it. Everything global the tests touch (the registry, the id pool, the
// spell table, the server configuration, the tile flags, the script callers, the level
// hook, the game clock, the log file) is put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/utils.h"
#include "tests/common/temp_dir.h"
#include "world/creatures/creature_scripts.h"
#include "world/creatures/monsters.h"
#include "world/levels/creature_level.h"

inline std::string monster_fixture(const std::string& rel) {
  return std::string(DREL_TEST_DATA) + "/monsters/" + rel;
}

// Restores the globals a monster test may change.
class MonsterGlobals {
 public:
  MonsterGlobals()
      : ids_(sentient_ids), config_(server_config), tiles_(tiledata.tiles), log_(log_file_name),
        game_time_(game_time) {}
  ~MonsterGlobals() {
    monsters.delete_all();
    monsters.bases.assign(NUM_MONSTER_BASES, MonsterBase());
    monsters.family_table.clear();
    spells = Spells();
    sentient_ids = ids_;
    server_config = config_;
    tiledata.tiles = tiles_;
    creature_scripts = CreatureScriptCallers();
    clear_fake_creature_level();
    log_file_name = log_;
    game_time = game_time_;
  }
  MonsterGlobals(const MonsterGlobals&) = delete;
  MonsterGlobals& operator=(const MonsterGlobals&) = delete;

 private:
  IdPool ids_;
  Config config_;
  decltype(tiledata.tiles) tiles_;
  std::string log_;
  int game_time_;
};

class MonsterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.file("dat"));
    std::filesystem::create_directories(dir_.file("sdat"));
    log_file_name = dir_.file("log.txt");
    copy("dat/spells.txt");
    copy("sdat/monsters.txt");
    spells.load();
    ASSERT_EQ(0, monsters.load_bases());
    ASSERT_TRUE(monsters.is_valid_base(0x205)) << "fixture monsters did not load";
  }

  void copy(const std::string& rel) {
    std::filesystem::copy_file(monster_fixture(rel), dir_.file(rel),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string log_text() const { return slurp(dir_.file("log.txt")); }

  // A monster of the registry with a fresh id from the pool.
  Monster* make(int code, int x = 5, int y = 5, int level = 0) {
    int id = sentient_ids.allocate(false);
    return monsters.add(id, code, x, y, level);
  }

  MonsterGlobals globals_;
  TempDir dir_{true};
};
