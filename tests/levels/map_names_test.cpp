/*
 * Writes small level files with both kinds of header and checks the names that read_map_names()
 * and get_map_name() give for them.
 */
#include "world/levels/map_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/levels/level_fixture.h"

namespace {

class MapNames : public LevelTest {};

TEST_F(MapNames, NamesComeFromTheSecondLineOrTheOlderHeader) {
  std::filesystem::create_directory("smaps");
  // Blanks and the carriage return around the name are cut off, and underscores become spaces.
  spit("smaps/lvl000.map", "4 2 1 3 0 0 0 0 0 0\n  Deep_Cave \r\n\x23\x09\x08\n");
  spit("smaps/lvl001.map", "x=3\ny=2\ntype=1\nvis=0\nname=Old_Town\nexitlvl=0\n___\n");
  spit("smaps/lvl002.map", "x=3\ny=2\ntype=1\n");  // older header without a name line
  spit("smaps/lvl003.map", "4 2 1 3 0 0 0 0 0 0\n");
  spit("smaps/lvl299.map", "1 1 1 1 0 0 0 0 0 0\nLast\n.\n");
  // The file exists, but the result has entries for 0 to 299 only.
  spit("smaps/lvl300.map", "1 1 1 1 0 0 0 0 0 0\nInstance\n.\n");
  const std::vector<std::string> names = read_map_names("smaps");
  ASSERT_EQ(300u, names.size());
  EXPECT_EQ("Deep Cave", names[0]);
  EXPECT_EQ("Old Town", names[1]);
  EXPECT_EQ("", names[2]);
  EXPECT_EQ("", names[3]);
  EXPECT_EQ("", names[4]) << "no file";
  EXPECT_EQ("Last", names[299]);

  EXPECT_EQ("", get_map_name(300));
  EXPECT_EQ("", get_map_name(-1));
  EXPECT_EQ("", get_map_name(INT_MIN));
}

}  // namespace
