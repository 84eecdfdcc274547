/*
 * Loads a tile store from three fixture text files and checks what its tables and queries answer
 * afterwards. Every test gets its own GameDir and its own store from the fixture class, and calls
 * load() before it asks anything. The first three tests go through the records of the files, and
 * the last two cover a second load() on the same store and files that are gone. load() returns 0
 * on success, which includes a missing tiles.txt, and 1 once mtiles.txt is missing.
 */
#include "common/data/tiles.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/common/data/game_dir.h"

namespace {

class TilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.put_fixture("tiles.txt");
    dir.put_fixture("mtiles.txt");
    dir.put_fixture("underneath.txt");
  }
  GameDir dir;
  std::unique_ptr<Tiles> t = std::make_unique<Tiles>();
};

TEST_F(TilesTest, ObjectTiles) {
  ASSERT_EQ(t->load(), 0);
  EXPECT_TRUE(t->is_valid_tile(1));
  EXPECT_EQ(t->tiles[1].gfx_tile, 100);
  EXPECT_EQ(t->tiles[1].typ, 'r');
  EXPECT_TRUE(t->tiles[1].equip_weapons);
  EXPECT_FALSE(t->tiles[1].flippable);
  EXPECT_TRUE(t->is_valid_tile(0xfff));
  EXPECT_TRUE(t->tiles[0xfff].flippable);
  EXPECT_FALSE(t->is_valid_tile(2));       // graphic 511
  EXPECT_FALSE(t->is_valid_tile(3));       // short line, skipped
  EXPECT_FALSE(t->is_valid_tile(0));       // junk number does not land on tile 0
  EXPECT_FALSE(t->is_valid_tile(5));       // named by no line
  EXPECT_FALSE(t->is_valid_tile(0x1000));  // outside the table
  EXPECT_NE(dir.log().find("dat/tiles.txt line 6 skipped"), std::string::npos);
}

TEST_F(TilesTest, MapTilesAndTerrain) {
  ASSERT_EQ(t->load(), 0);
  ASSERT_TRUE(t->is_valid_map_tile(12));
  EXPECT_EQ(t->map_tiles[12].gfx_tile, 340);
  EXPECT_EQ(t->get_desc(12), "shallow water");
  EXPECT_EQ(t->get_desc_details(12), "deep");
  EXPECT_TRUE(t->uses_special_marks);
  // Tile 1 has a record and gives one blank here, while a number outside the table gives an empty
  // text further down.
  EXPECT_EQ(t->get_desc_details(1), " ");
  EXPECT_TRUE(t->is_valid_map_tile(2));  // a tab also separates

  // Tile 5 separates two similar questions: it is a blocking shore, yet is_blocking answers false.
  // Tile 12 is described as shallow water but does not count as water. The row for 5000 expects
  // false and 0 throughout.
  struct Case {
    unsigned n;
    bool blocking, water, shore, blocking_shore, void_, shadow;
    int opaque;
  } cases[] = {
      {12, false, false, false, false, false, false, 0},
      {1, true, false, false, false, false, true, 1},
      {2, false, true, false, false, false, false, 0},
      {5, false, false, true, true, false, false, 0},
      {6, false, false, true, false, false, false, 0},
      {7, false, false, false, false, true, false, 0},
      {5000, false, false, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t->is_blocking(c.n), c.blocking) << c.n;
    EXPECT_EQ(t->is_water(c.n), c.water) << c.n;
    EXPECT_EQ(t->is_shore(c.n), c.shore) << c.n;
    EXPECT_EQ(t->is_blocking_shore(c.n), c.blocking_shore) << c.n;
    EXPECT_EQ(t->is_void(c.n), c.void_) << c.n;
    EXPECT_EQ(t->has_shadow(c.n), c.shadow) << c.n;
    EXPECT_EQ(t->is_opaque(c.n), c.opaque) << c.n;
  }

  // Too few fields or numbers that do not read leave the record undefined.
  EXPECT_FALSE(t->is_valid_map_tile(8));
  EXPECT_FALSE(t->is_valid_map_tile(9));
  EXPECT_NE(dir.log().find("dat/mtiles.txt line 8 skipped"), std::string::npos);
  EXPECT_FALSE(t->is_valid_map_tile(2560));
  EXPECT_EQ(t->get_desc(2560), "");
  EXPECT_EQ(t->get_desc_details(99999), "");
  EXPECT_FALSE(t->has_anim(12));
}

TEST_F(TilesTest, UnderneathLists) {
  ASSERT_EQ(t->load(), 0);
  // The first list also holds the members of the other two: 5 and 7, and 9.
  EXPECT_EQ(t->underneath_excluded, (std::vector<int>{1, 2, 5, 7, 9}));
  EXPECT_EQ(t->underneath_46, (std::vector<int>{5, 7}));
  EXPECT_EQ(t->underneath_32, (std::vector<int>{9}));
}

TEST_F(TilesTest, ReloadResetsGraphicsAndCopyTile) {
  ASSERT_EQ(t->load(), 0);
  t->copy_tile(1, 20);
  EXPECT_TRUE(t->is_valid_tile(20));
  EXPECT_EQ(t->tiles[20].typ, 'r');
  EXPECT_FALSE(t->tiles[20].equip_weapons);  // flags are not copied
  // 4096 is 0x1000, one past the valid 0xfff, so neither of these copies may change anything: tile
  // 20 keeps the graphic 100 it got from tile 1.
  t->copy_tile(1, 4096);
  t->copy_tile(4096, 20);
  EXPECT_EQ(t->tiles[20].gfx_tile, 100);

  // A copied graphic lasts only while tiles.txt defines the tile again.
  ASSERT_EQ(t->load(), 0);
  EXPECT_FALSE(t->is_valid_tile(20));
}

TEST_F(TilesTest, MissingFiles) {
  std::filesystem::remove("dat/tiles.txt");
  ASSERT_EQ(t->load(), 0);
  EXPECT_FALSE(t->is_valid_tile(1));
  EXPECT_TRUE(t->is_valid_map_tile(12));

  std::filesystem::remove("dat/mtiles.txt");
  dir.put("dat/underneath.txt", "3\n");
  EXPECT_EQ(t->load(), 1);
  EXPECT_FALSE(t->is_valid_map_tile(12));
  // These values come from the first load(). The failing one cleared the map tiles but did not get
  // as far as this list, so the 3 just written does not show.
  EXPECT_EQ(t->underneath_excluded, (std::vector<int>{1, 2, 5, 7, 9}));  // not read
}

}  // namespace
