// Harvesting, the text of books and buried treasure chests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/crops.h"
#include "common/items/item_queries.h"
#include "common/net/transfer.h"
#include "platform/random.h"
#include "services/crops_books_treasure.h"
#include "tests/actions/squares_fixture.h"
#include "tests/actions/world_names.h"

namespace {

constexpr int WHEAT_CROP = 1, GRAIN = 0xc6;

class CropsBooksTreasure : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    if (HasFatalFailure()) return;
    enter_yard(0, "Anna", 25, 15);
    ASSERT_EQ(0, crops.load_defs());
  }
};

// What a harvest brings, by the plant on the square.
TEST_F(CropsBooksTreasure, HarvestResults) {
  const struct {
    const char* name;
    const char* owner;
    int crop;
    int stage, age, unwatered;
    std::vector<std::string> lines;  // the messages, then the items given ("I" lines)
  } cases[] = {
      {"no plant", nullptr, 0, 0, 0, 0, {"M Nothing to harvest!"}},
      {"somebody else's", "account1", WHEAT_CROP, 5, 40, 0, {"M Not your plant!"}},
      {"a crop nobody knows", "account0", 99, 5, 40, 0, {"M Some other error! Not a valid crop maybe?"}},
      {"growing", "account0", WHEAT_CROP, 3, 20, 0, {"M Nothing harvested!"}},
      {"never watered", "account0", WHEAT_CROP, 0, 0, 1, {"M Harvest successful!", "I 100581 1 0"}},
  };
  // Each case on a square of its own along the yard's south wall.
  int x = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++x;
    if (c.owner) {
      ASSERT_EQ(0, crops.plant(c.owner, WHEAT_CROP, x, 18, YARD, false));
      // The plant's state, as the planted-crops file would give it.
      Plant& p = const_cast<Plant&>(*crops.find_plant(x, 18, YARD));
      p.crop_id = c.crop;
      p.stage = c.stage;
      p.age = c.age;
      p.unwatered = c.unwatered;
    }
    player_inventories[0].clear();
    lines(0);
    harvest_crop(0, x, 18, YARD, false);
    EXPECT_EQ(c.lines, said(0, "MI"));
  }
}

TEST_F(CropsBooksTreasure, ARipePlantGivesItsGrain) {
  ASSERT_EQ(0, crops.plant("account0", WHEAT_CROP, 26, 15, YARD, false));
  Plant& p = const_cast<Plant&>(*crops.find_plant(26, 15, YARD));
  p.stage = PLANT_RIPE_STAGE;
  p.age = 40;
  harvest_crop(0, 26, 15, YARD, true);
  const std::vector<std::string> got = said(0, "MI");
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ("M Harvest successful!", got[0]);
  EXPECT_EQ(0u, got[1].rfind("I c6 ", 0)) << got[1];
  const int grain = player_inventories[0].get_qty(Item(GRAIN));
  EXPECT_GE(grain, 2);
  EXPECT_LE(grain, 6);
  EXPECT_FALSE(crops.has_plant_at(26, 15, YARD)) << "a tool takes the plant";
}

// A book's text: each line ends with the byte 31, the whole compressed; an empty file
// sends the empty text; no file, the message.
TEST_F(CropsBooksTreasure, BooksSendTheirText) {
  read_book(0, Item(BOOK));
  std::vector<std::string> got = said(0, "Mq");
  ASSERT_EQ(1u, got.size());
  const std::string text = inflate(got[0].substr(1));
  EXPECT_EQ(0u, text.rfind("The Proving Yard\x1f" "A short guide for the staff.\x1f", 0)) << text;
  EXPECT_EQ('\x1f', text.back());
  EXPECT_EQ(5, std::count(text.begin(), text.end(), '\x1f'));
  EXPECT_EQ(std::string::npos, text.find('\n'));

  read_book(0, Item(SPELLBOOK));
  EXPECT_EQ(std::vector<std::string>{"M This book appears to be of no particular interest."}, said(0, "Mq"));

  spit("sdat/books/50f.txt", "");
  read_book(0, Item(SPELLBOOK));
  got = said(0, "Mq");
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("", inflate(got[0].substr(1)));

  // A file from Windows: the carriage returns go with the line ends.
  spit("sdat/books/50f.txt", "one\r\ntwo\r\n");
  read_book(0, Item(SPELLBOOK));
  EXPECT_EQ("one\x1ftwo\x1f", inflate(said(0, "q").at(0).substr(1)));
}

TEST_F(CropsBooksTreasure, BuriedChests) {
  for (int level : {1, 4, 16}) {
    SCOPED_TRACE(level);
    yard().destroy_pile(10, 10);
    add_buried_treasure_chest(10, 10, YARD, level);
    const MapItem* chest = yard().get_item_ptr(10, 10);
    ASSERT_NE(nullptr, chest);
    EXPECT_EQ(CHEST, get_base_code(chest->code));
    EXPECT_EQ(0, get_material(chest->code));
    EXPECT_EQ(level - 1, static_cast<int>((chest->code.code >> 16) & 0xF)) << "the difficulty";
    const int grade = get_modifier(chest->code);
    EXPECT_TRUE(grade == 7 || grade == 3) << grade;
    EXPECT_TRUE(chest->nosave);
    EXPECT_EQ("", chest->owner);
    EXPECT_EQ(1, chest->qty);
  }
  // One chest in four is the trapped kind, drawn from the game's random stream.
  int trapped = 0;
  platform::seed_random(99);
  for (int i = 0; i < 200; ++i) {
    yard().destroy_pile(10, 10);
    add_buried_treasure_chest(10, 10, YARD, 1);
    if (get_modifier(yard().get_item_code(10, 10)) == 7) ++trapped;
  }
  EXPECT_GT(trapped, 25);
  EXPECT_LT(trapped, 75);
  yard().destroy_pile(10, 10);
  // Nothing on a level that is not loaded, nor of a treasure level the chest cannot hold.
  add_buried_treasure_chest(10, 10, 5, 1);
  add_buried_treasure_chest(10, 10, YARD, 0);
  add_buried_treasure_chest(10, 10, YARD, 17);
  EXPECT_EQ(nullptr, yard().get_item_ptr(10, 10));
}

}  // namespace
