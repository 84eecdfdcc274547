// Data-file numbers at the edges of the int range, and line shapes the table readers must
// take as written.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "common/data/crops.h"
#include "common/data/tiles.h"
#include "common/utils.h"
#include "tests/common/data/game_dir.h"

namespace {

// Crop a: thresholds 1 x5, lifetime 2000000000 (x 30 passes the int range); the planted
// file's counters stand at the top of the range.
TEST(DataLimits, CropCountersAndLifetimeAtTheTopOfTheRange) {
  GameDir dir;
  dir.put("dat/crops.txt", "a\tOak\t1\t1\t1\t1\t1\t4d0\t1d1\t0\t2000000000\tn\t5a0\t5a1\t5a2\t5a3\ty\n");
  dir.put("etc/crops.txt",
          "Ann\ta\t1\t1\t1\t2147483647\t0\t0\t2147483647\ta\n"
          "Bob\ta\t2\t2\t1\t5\t0\t2147483647\t0\ta\n");
  Crops c;
  ASSERT_EQ(c.load_defs(), 0);
  ASSERT_EQ(c.load_planted(), 0);
  ASSERT_EQ(c.get_plants().size(), 2u);
  c.grow();
  // Ann's plant was watered: age and growth stay at the top, and the growth passes stage 0.
  const Plant* ann = c.find_plant(1, 1, 1);
  ASSERT_NE(ann, nullptr);
  EXPECT_EQ(ann->age, INT_MAX);
  EXPECT_EQ(ann->stage, 1);
  EXPECT_EQ(ann->growth, 0);
  EXPECT_EQ(ann->unwatered, 1);
  // Bob's plant has gone unwatered for longer than any plant lives: it withers.
  EXPECT_EQ(c.find_plant(2, 2, 1), nullptr);
  c.grow();
  EXPECT_EQ(c.find_plant(1, 1, 1)->age, INT_MAX);
}

TEST(DataLimits, PlantedLinesOfAnotherShapeAreIgnoredQuietly) {
  GameDir dir;
  dir.put("etc/crops.txt",
          "Nine\ta\t1\t1\t1\t0\t0\t1\t0\n"
          "Ann\ta\t3\t4\t1\t5\t2\t0\t1\ta\n"
          "Eleven\ta\t1\t1\t1\t0\t0\t1\t0\ta\tx\n");
  Crops c;
  ASSERT_EQ(c.load_planted(), 0);
  ASSERT_EQ(c.get_plants().size(), 1u);
  EXPECT_EQ(c.get_plants().front().owner, "Ann");
  EXPECT_EQ(dir.log().find("crops.txt"), std::string::npos) << dir.log();
}

// The tiles file is not trimmed: a blank in front of the number is part of column 0,
// which is read as hexadecimal past leading white space.
TEST(DataLimits, TileNumberAfterABlankIsRead) {
  GameDir dir;
  dir.put("dat/tiles.txt", " 1a\tgrass\t77\t1\tc\t0\t1\n\t1b\tempty\t78\t1\tc\t0\t0\n");
  dir.put("dat/mtiles.txt", "1 10 0 0 0 floor floor\n");
  auto t = std::make_unique<Tiles>();
  ASSERT_EQ(t->load(), 0);
  ASSERT_TRUE(t->is_valid_tile(0x1a));
  EXPECT_EQ(t->tiles[0x1a].gfx_tile, 77);
  EXPECT_TRUE(t->tiles[0x1a].flippable);
  // A tab ends column 0 at once: that line has no number.
  EXPECT_FALSE(t->is_valid_tile(0x1b));
  EXPECT_FALSE(t->is_valid_tile(0));
}

TEST(DataLimits, HugeDiceCountsAreBounded) {
  GameDir dir;  // for the log
  // One-sided dice make the roll exact: the count rolled is the result.
  EXPECT_EQ(xdy(2000000000, 1), MAX_DICE);
  EXPECT_NE(dir.log().find("xdy: 2000000000 dice is too many"), std::string::npos) << dir.log();
  EXPECT_EQ(xdy(MAX_DICE, 1), MAX_DICE);
  EXPECT_EQ(xdy(7, 1), 7);
}

}  // namespace
