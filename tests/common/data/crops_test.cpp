#include "common/data/crops.h"

#include <gtest/gtest.h>

#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "platform/random.h"
#include "tests/common/data/game_dir.h"

namespace {

constexpr int kWheat = 0xa;     // thresholds 2 x5, yield 3d4, used up 100%, above ground
constexpr int kMushroom = 0xb;  // thresholds 0 0 1 1 1, yield "4", used up 0%, underground, lifetime 1

class CropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.put_fixture("crops.txt");
    ASSERT_EQ(c.load_defs(), 0);
  }
  // One day: water every plant first when asked, then grow.
  void day(bool watered) {
    if (watered)
      for (const Plant& p : std::vector<Plant>(c.get_plants().begin(), c.get_plants().end()))
        c.water(p.x, p.y, p.level);
    c.grow();
  }
  GameDir dir;
  Crops c;
};

TEST_F(CropsTest, LoadsDefinitions) {
  ASSERT_EQ(c.defs.size(), 2u);  // the short line is skipped
  const CropDef* wheat = c.find_def(kWheat);
  ASSERT_NE(wheat, nullptr);
  EXPECT_EQ(wheat->yield_count, 3);
  EXPECT_EQ(wheat->yield_sides, 4);
  EXPECT_EQ(wheat->produce, Item(0x4d0));
  EXPECT_EQ(wheat->stage_items[3], Item(0x5a3));
  EXPECT_FALSE(wheat->underground);
  EXPECT_TRUE(wheat->returns_seed);
  const CropDef* mushroom = c.find_def(kMushroom);
  ASSERT_NE(mushroom, nullptr);
  EXPECT_EQ(mushroom->yield_count, 0);  // "4" is no dice
  EXPECT_EQ(mushroom->yield_sides, 0);
  EXPECT_TRUE(mushroom->underground);
  EXPECT_EQ(c.get_crop_name(kMushroom), "Mushroom");
  EXPECT_EQ(c.get_crop_name(0x77), "");

  Item seed;
  EXPECT_TRUE(c.find_by_produce(Item(0x4d0), seed));
  EXPECT_EQ(seed, make_code(BASE_SEED, 0, 0, kWheat));
  Item kept(5);
  EXPECT_FALSE(c.find_by_produce(Item(0x4d1), kept));  // mushroom gives no seed back
  EXPECT_EQ(kept, make_code(BASE_SEED, 0, 0, kMushroom));
  kept = Item(5);
  EXPECT_FALSE(c.find_by_produce(Item(0x999), kept));
  EXPECT_EQ(kept, Item(5));

  std::filesystem::remove("dat/crops.txt");
  EXPECT_EQ(c.load_defs(), 1);
  EXPECT_EQ(c.defs.size(), 2u);
}

TEST_F(CropsTest, PlantingAndWatering) {
  EXPECT_EQ(c.plant("Ann", kWheat, 3, 4, 1, false), 0);
  EXPECT_EQ(c.plant("Bob", kMushroom, 3, 4, 1, true), 1);  // square taken
  EXPECT_EQ(c.plant("Bob", kMushroom, 3, 4, 2, true), 0);  // another level
  EXPECT_EQ(c.get_crop_name_at(3, 4, 1), "Wheat");
  EXPECT_EQ(c.get_plants().size(), 2u);
  EXPECT_FALSE(c.is_watered(3, 4, 1));
  EXPECT_EQ(c.water(3, 4, 1), 0);
  EXPECT_TRUE(c.is_watered(3, 4, 1));
  EXPECT_EQ(c.water(9, 9, 1), 1);
  EXPECT_EQ(c.get_plant_item(3, 4, 1), Item(BASE_PLANT_STAGE0));
  EXPECT_EQ(c.get_plant_item(9, 9, 1), Item());
}

TEST_F(CropsTest, GrowthNeedsWaterAndSuitableGround) {
  c.plant("Ann", kWheat, 1, 1, 1, false);
  c.plant("Ann", kWheat, 2, 1, 1, true);  // wheat does not grow underground
  day(false);                             // the planting day counts no growth
  for (int d = 1; d <= 10; ++d) {
    day(true);
    int expected = d / 2;
    EXPECT_EQ(c.find_plant(1, 1, 1)->stage, expected) << d;
  }
  EXPECT_EQ(c.get_plant_item(1, 1, 1), Item(0x5a3));
  EXPECT_EQ(c.find_plant(2, 1, 1)->stage, 0);
  EXPECT_EQ(c.find_plant(2, 1, 1)->growth, 10);

  // A dry day counts no growth.
  const Plant* p = c.find_plant(1, 1, 1);
  c.grow();
  EXPECT_EQ(p->growth, 0);
  EXPECT_EQ(p->unwatered, 2);
}

TEST_F(CropsTest, ZeroThresholdsPassSeveralStagesAtOnce) {
  c.plant("Ann", kMushroom, 1, 1, -3, true);
  day(true);
  EXPECT_EQ(c.find_plant(1, 1, -3)->stage, 2);
  EXPECT_EQ(c.get_plant_item(1, 1, -3), Item(0x5b0));
}

TEST_F(CropsTest, WitheringAndLifetime) {
  c.plant("Ann", kWheat, 1, 1, 1, false);  // never watered
  for (int d = 1; d < 419; ++d) c.grow();
  ASSERT_TRUE(c.has_plant_at(1, 1, 1));
  EXPECT_EQ(c.find_plant(1, 1, 1)->unwatered, 419);
  c.grow();
  EXPECT_FALSE(c.has_plant_at(1, 1, 1));

  c.plant("Ann", kMushroom, 2, 2, 1, true);  // lifetime 1: 30 days
  for (int d = 1; d < 30; ++d) day(true);
  ASSERT_TRUE(c.has_plant_at(2, 2, 1));
  day(true);
  EXPECT_FALSE(c.has_plant_at(2, 2, 1));

  // A plant whose crop is no longer defined goes at the next growth step.
  c.plant("Ann", 0x77, 3, 3, 1, false);
  c.grow();
  EXPECT_FALSE(c.has_plant_at(3, 3, 1));
}

TEST_F(CropsTest, HarvestResults) {
  std::vector<std::pair<Item, int>> got{{Item(1), 1}};
  EXPECT_EQ(c.harvest("Ann", 1, 1, 1, got, false), HARVEST_NO_PLANT);
  c.plant("Ann", kWheat, 1, 1, 1, false);
  EXPECT_EQ(c.harvest("ann", 1, 1, 1, got, false), HARVEST_NOT_OWNER);
  EXPECT_EQ(got.size(), 1u);  // untouched before the owner is checked

  // Right after planting: the seed comes back and the plant goes.
  EXPECT_EQ(c.harvest("Ann", 1, 1, 1, got, false), HARVEST_OK);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, make_code(BASE_SEED, 0, 0, kWheat));
  EXPECT_EQ(got[0].second, 1);
  EXPECT_FALSE(c.has_plant_at(1, 1, 1));

  // After one growth step: nothing, and the plant stays unless forced.
  c.plant("Ann", kWheat, 1, 1, 1, false);
  c.grow();
  EXPECT_EQ(c.harvest("Ann", 1, 1, 1, got, false), HARVEST_OK);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(c.has_plant_at(1, 1, 1));
  EXPECT_EQ(c.harvest("Ann", 1, 1, 1, got, true), HARVEST_OK);
  EXPECT_FALSE(c.has_plant_at(1, 1, 1));

  c.plant("Ann", 0x77, 5, 5, 1, false);
  EXPECT_EQ(c.harvest("Ann", 5, 5, 1, got, false), HARVEST_NO_CROP);
}

TEST_F(CropsTest, RipeHarvests) {
  platform::seed_random(7);
  // Wheat is used up at every harvest and yields 3d4 of its produce.
  for (int i = 0; i < 20; ++i) {
    c.plant("Ann", kWheat, 1, 1, 1, false);
    for (int d = 0; d < 11; ++d) day(d > 0);
    ASSERT_EQ(c.find_plant(1, 1, 1)->stage, PLANT_RIPE_STAGE);
    std::vector<std::pair<Item, int>> got;
    EXPECT_EQ(c.harvest("Ann", 1, 1, 1, got, false), HARVEST_OK);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, Item(0x4d0));
    EXPECT_GE(got[0].second, 3);
    EXPECT_LE(got[0].second, 12);
    EXPECT_FALSE(c.has_plant_at(1, 1, 1));
  }
  // The mushroom yields nothing ("4" is no dice) and is never used up: back to stage 4.
  c.plant("Ann", kMushroom, 2, 2, 1, true);
  for (int d = 0; d < 4; ++d) day(true);
  ASSERT_EQ(c.find_plant(2, 2, 1)->stage, PLANT_RIPE_STAGE);
  std::vector<std::pair<Item, int>> got;
  EXPECT_EQ(c.harvest("Ann", 2, 2, 1, got, false), HARVEST_OK);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(c.find_plant(2, 2, 1)->stage, 4);
  EXPECT_EQ(c.find_plant(2, 2, 1)->growth, 0);
}

TEST_F(CropsTest, PlantedFileRoundTrip) {
  dir.put_fixture("etc/crops.txt", "planted_crops.txt");
  ASSERT_EQ(c.load_planted(), 0);
  ASSERT_EQ(c.get_plants().size(), 2u);  // nine and eleven fields are ignored
  const Plant* bob = c.find_plant(7, 8, 2);
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(bob->owner, "Bob");
  EXPECT_EQ(bob->crop_id, kMushroom);
  EXPECT_TRUE(bob->underground);
  EXPECT_EQ(bob->unwatered, 1);
  const Plant* alice = c.find_plant(3, 4, 1);
  ASSERT_NE(alice, nullptr);
  EXPECT_EQ(alice->age, 5);
  EXPECT_EQ(alice->stage, 2);
  EXPECT_EQ(alice->growth, 1);
  EXPECT_FALSE(alice->underground);

  // Loading again appends without the square test; the first plant answers.
  ASSERT_EQ(c.load_planted(), 0);
  EXPECT_EQ(c.get_plants().size(), 4u);
  EXPECT_EQ(c.find_plant(3, 4, 1), alice);

  ASSERT_EQ(c.save(), 0);
  EXPECT_EQ(dir.read("etc/crops.txt"),
            "Alice\ta\t3\t4\t1\t5\t2\t0\t1\ta\n"
            "Bob\tb\t7\t8\t2\t0\t0\t1\t0\tu\n"
            "Alice\ta\t3\t4\t1\t5\t2\t0\t1\ta\n"
            "Bob\tb\t7\t8\t2\t0\t0\t1\t0\tu\n");

  // A harvest that removes the first of two plants on a square leaves the second one found.
  std::vector<std::pair<Item, int>> got;
  c.harvest("Alice", 3, 4, 1, got, true);
  ASSERT_NE(c.find_plant(3, 4, 1), nullptr);
  EXPECT_EQ(c.get_plants().size(), 3u);
}

TEST_F(CropsTest, SaveMakesTheFolderAndReportsFailure) {
  c.plant("Ann", kWheat, 1, 1, 1, false);
  std::filesystem::remove_all("etc");
  ASSERT_EQ(c.save(), 0);
  EXPECT_EQ(dir.read("etc/crops.txt"), "Ann\ta\t1\t1\t1\t0\t0\t1\t0\ta\n");

  std::filesystem::remove_all("etc");
  dir.put("etc", "a file where the folder should be");
  EXPECT_EQ(c.save(), 1);
  EXPECT_NE(dir.log().find("failed to open etc/crops.txt for write!"), std::string::npos);
  EXPECT_EQ(c.get_plants().size(), 1u);
  Crops fresh;
  EXPECT_EQ(fresh.load_planted(), 1);
}

}  // namespace
