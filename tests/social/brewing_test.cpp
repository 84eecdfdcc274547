// The kegs on their own, in a throw-away game folder: ageing, serving, placing, and the
// file they are kept in.
#include "social/brewing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/items/base_codes.h"
#include "tests/common/data/game_dir.h"

namespace {

class BrewingTest : public ::testing::Test {
 protected:
  GameDir dir;
  Brewing b;
};

TEST_F(BrewingTest, AKegFermentsSevenDaysThenServesFiftyAndGoesAtTheNextTick) {
  ASSERT_FALSE(b.add_keg("Ann", 1, 3, 4, 1));
  Brewing::Position keg = b.find_keg(3, 4, 1);
  ASSERT_FALSE(b.is_end(keg));
  Item drink;
  for (int day = 0; day < 7; ++day) {
    EXPECT_EQ(7 - day, keg->days_until_ready()) << day;
    EXPECT_FALSE(keg->is_ready()) << day;
    EXPECT_TRUE(keg->serve(drink)) << day;  // still fermenting
    b.age_kegs();
  }
  EXPECT_TRUE(keg->is_ready());
  EXPECT_EQ(0, keg->days_until_ready());
  for (int n = 0; n < Keg::FULL_SERVINGS; ++n) {
    drink = Item();
    ASSERT_FALSE(keg->serve(drink)) << n;
    EXPECT_EQ(Item(BASE_MUG_OF_BEER), drink);
  }
  EXPECT_TRUE(keg->serve(drink));      // the 51st
  EXPECT_TRUE(b.has_keg_at(3, 4, 1));  // an empty keg waits for the day to end
  b.age_kegs();
  EXPECT_FALSE(b.has_keg_at(3, 4, 1));
  EXPECT_TRUE(b.is_end(b.find_keg(3, 4, 1)));
}

TEST_F(BrewingTest, DrinkKindsAndOneKegASquare) {
  struct Case {
    int kind;
    Item served;
  };
  for (const Case& c : {Case{1, Item(BASE_MUG_OF_BEER)}, Case{2, Item(BASE_PINT_OF_ALE)},
                        Case{3, Item(BASE_CUP_OF_MEAD)}, Case{4, Item()}, Case{0, Item()}}) {
    EXPECT_EQ(c.served, Keg::drink_item(c.kind)) << c.kind;
  }
  ASSERT_FALSE(b.add_keg("Ann", 2, 5, 5, 4));
  EXPECT_TRUE(b.add_keg("Bob", 3, 5, 5, 4));  // taken: nothing changes
  ASSERT_EQ(1u, b.kegs().size());
  EXPECT_EQ("Ann", b.kegs().front().name);
  EXPECT_FALSE(b.has_keg_at(5, 5, 3));  // another level
  b.delete_keg(5, 5, 4);
  EXPECT_FALSE(b.has_keg_at(5, 5, 4));
  b.delete_keg(5, 5, 4);  // nothing there: no harm
  EXPECT_TRUE(b.kegs().empty());
}

TEST_F(BrewingTest, TheFileReadsOnlySevenFieldLinesAndSavesTheSameLines) {
  const std::string ann = "Ann\t1\t3\t4\t1\t0\t50\n", bob = "Bob\t3\t10\t11\t4\t7\t12\n", cy = "Cy\t2\t1\t1\t2\t3\t0\n";
  dir.put("etc/kegs.txt", " \t" + ann.substr(0, ann.size() - 1) + "  \r\n" +  // blanks round a line
                              "Six\t1\t1\t1\t1\t1\n" +                         // six fields
                              "Eight\t1\t1\t1\t1\t1\t1\t1\n" +                 // eight fields
                              "\n" + bob + cy);
  ASSERT_EQ(0, b.load());
  ASSERT_EQ(3u, b.kegs().size());
  ASSERT_EQ(0, b.save());
  EXPECT_EQ(ann + bob + cy, dir.read("etc/kegs.txt"));
  Brewing again;
  ASSERT_EQ(0, again.load());
  ASSERT_EQ(0, again.save());
  EXPECT_EQ(ann + bob + cy, dir.read("etc/kegs.txt"));
  // A keg loaded with no servings left goes at the next tick; the others age.
  b.age_kegs();
  EXPECT_FALSE(b.has_keg_at(1, 1, 2));
  EXPECT_EQ(8, b.find_keg(10, 11, 4)->age);
}

TEST_F(BrewingTest, AFileThatCannotBeReplacedKeepsItsContent) {
  Brewing missing;
  EXPECT_EQ(1, missing.load());
  // A folder where the file should be: the save fails and leaves it as it was.
  std::filesystem::create_directories("etc/kegs.txt");
  dir.put("etc/kegs.txt/inside", "old");
  b.add_keg("Ann", 1, 3, 4, 1);
  EXPECT_EQ(1, b.save());
  EXPECT_NE(std::string::npos, dir.log().find("failed to open etc/kegs.txt for write!"));
  EXPECT_EQ("old", dir.read("etc/kegs.txt/inside"));
  EXPECT_EQ(1u, b.kegs().size());
}

}  // namespace
