// The bundled world's monster file: it loads silently, the names file the server writes
// from it is the one the world ships for the client, and the codes and families the
// configuration names exist.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/strings.h"
#include "tests/common/temp_dir.h"
#include "world/creatures/monsters.h"
#include "world_fixture.h"

namespace {

// Loads the bundled monster file afresh for each test and checks the result against the world's
// own data. SetUp fills the shared monster table and keeps the loader's return value, and the
// tests then read that table, the names file written under the temporary folder and the
// configuration. TearDown empties the table again, so no test sees another's monsters.
class WorldMonsters : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    load_tables();
    result_ = load_monster_bases_in(copy_);
  }
  void TearDown() override {
    forget_monster_bases();
    WorldFolder::TearDown();
  }

  TempDir copy_;
  // Starts at -1 so that only a load that really returned 0 can pass the check for success.
  int result_ = -1;
};

TEST_F(WorldMonsters, LoadSilentlyAndWriteTheNamesFileTheWorldShips) {
  EXPECT_EQ(0, result_);
  EXPECT_EQ("", loader_output());
  const std::string written = slurp(copy_.file("dat/mobnames.txt"));
  EXPECT_EQ(slurp("dat/mobnames.txt"), written);
  std::vector<std::string> lines;
  split(written, "\n", lines);
  int valid = 0;
  // Each valid code adds 1; the end code itself is not tried.
  for (int code = FIRST_MONSTER_CODE; code < MONSTER_CODE_END; ++code) valid += monsters.is_valid_base(code);
  // The split must give one piece more than there are valid codes: 3 monsters need 4 pieces.
  EXPECT_EQ(valid + 1, static_cast<int>(lines.size())) << "one line per monster";
}

TEST_F(WorldMonsters, EveryMonsterIsDrawableAndKnowsTheSpellsItLists) {
  for (const MonsterBase& b : monsters.bases) {
    if (b.code == 0) continue;
    EXPECT_TRUE(tiledata.is_valid_tile(static_cast<unsigned>(b.code))) << b.name;
    EXPECT_TRUE(b.align == 'g' || b.align == 'e' || b.align == 'n') << b.name;
    EXPECT_FALSE(b.families.empty()) << b.name;
  }
  // Every spell name of the file names a spell of the world.
  std::ifstream in("sdat/monsters.txt");
  std::string line;
  while (std::getline(in, line)) {
    // A new base for each line, so spells read from one monster cannot count towards the next.
    MonsterBase b;
    if (read_monster_line(line, b) != MonsterLine::Read) continue;
    std::vector<std::string> words;
    split(line, " ", words);
    // The spell names are the 41st word, index 40; a shorter line has none to compare and would be
    // read out of bounds.
    if (words.size() < 41) continue;
    std::vector<std::string> names;
    split(words[40], ":", names);
    // Compares counts only, so a listed name that yields no spell entry shows up as a difference.
    EXPECT_EQ(names.size(), b.spells.size()) << b.name;
  }
}

TEST_F(WorldMonsters, TheCodesAndFamiliesTheConfigurationNamesExist) {
  for (const char* key : {"bcode_container", "bcode_merchant", "bcode_zombie", "bcode_gm", "bcode_ambush_digging",
                          "bcode_red", "bcode_blue"})
    EXPECT_TRUE(monsters.is_valid_base(static_cast<int>(server_config.get_hex(key)))) << key;
  for (const char* key : {"bcode_dead", "bcode_hallucinating", "bcode_hexed", "bcode_lycan", "bcode_lycan_vamp"})
    EXPECT_TRUE(monsters.is_valid_base(static_cast<int>(common_config.get_hex(key)))) << key;
  for (const std::string& key : [] {
         std::vector<std::string> keys;
         split(server_config.get_keys_like("family_"), "::", keys);
         return keys;
       }()) {
    // An empty piece must be skipped, since substr(7) throws on it.
    if (key.empty()) continue;
    // The prefix "family_" is 7 characters long, so "family_1f" leaves "1f", family 31.
    const int family = static_cast<int>(parse_hex(key.substr(7)));
    EXPECT_NE(-1, monsters.get_rand_code_from_family(family)) << key;
  }
  // Evolutions lead to monsters of the world.
  for (const MonsterBase& b : monsters.bases) {
    if (b.code == 0 || b.evolves_to == 0) continue;
    EXPECT_TRUE(monsters.is_valid_base(monsters.do_evolution(b.code))) << b.name;
  }
}

}  // namespace
