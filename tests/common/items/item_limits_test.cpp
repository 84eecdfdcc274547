// Items fed numbers at the edges of the int range (item files, scripts, merchant stock,
// definition files) and artifact chains that loop back on themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_prices.h"
#include "common/items/item_queries.h"
#include "tests/common/items/items2_fixture.h"
#include "tests/common/log_capture.h"

namespace {

const Item LIMIT_SWORD(0x010);  // long sword, weight 5
const Item LIMIT_ORB(0x032);    // weight 1

class ItemLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { load_items2_definitions(); }
  // Tests that change the store put the fixture back for the next one.
  void TearDown() override { load_items2_definitions(); }
  LogCapture log;
};

TEST_F(ItemLimitsTest, StackingPastTheIntRangeIsRefusedAndSumsHoldAtTheTop) {
  ItemList list;
  item_list_node* node = list.add(LIMIT_SWORD, INT_MAX - 5);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(list.add(LIMIT_SWORD, 5), node);
  EXPECT_EQ(node->quantity, INT_MAX);
  // One more would wrap the stack to a negative amount.
  EXPECT_EQ(list.add(LIMIT_SWORD, 1), nullptr);
  EXPECT_EQ(node->quantity, INT_MAX);
  EXPECT_EQ(list.count, 1);
  EXPECT_TRUE(log.has("ItemList::add: refused quantity 1 of ")) << log.text();

  // Separate nodes of one item (no stacking) are counted together without wrapping.
  ASSERT_NE(list.add(LIMIT_SWORD, INT_MAX, 1, true), nullptr);
  EXPECT_EQ(list.get_qty(LIMIT_SWORD), INT_MAX);
  EXPECT_EQ(list.get_qty_basecode(0x010), INT_MAX);
}

TEST_F(ItemLimitsTest, TwoLargeItemLinesInAFileDoNotWrap) {
  TempDir dir;
  spit(dir.file("big.itm"), "ITEM=10 2000000000\nITEM=10 2000000000\nITEM=32 3\n");
  ItemList list;
  EXPECT_FALSE(list.load_items(dir.file("big.itm")));
  EXPECT_EQ(list.get_qty(LIMIT_SWORD), 2000000000);
  EXPECT_EQ(list.get_qty(LIMIT_ORB), 3);
  EXPECT_TRUE(log.has("refused quantity 2000000000")) << log.text();
}

TEST_F(ItemLimitsTest, ClearForgetsTheWeight) {
  ItemList list;
  list.add(LIMIT_SWORD, 2);
  ASSERT_FLOAT_EQ(list.total_weight, 10.0f);
  list.clear();
  EXPECT_FLOAT_EQ(list.total_weight, 0.0f);
  // A load that finds no file after a clear leaves the list weighing nothing.
  list.add(LIMIT_SWORD, 2);
  list.clear();
  EXPECT_TRUE(list.load_items("/nonexistent/inventory.itm"));
  EXPECT_FLOAT_EQ(list.total_weight, 0.0f);
}

TEST_F(ItemLimitsTest, SummedEffectValuesAndMagicResistanceStayInRange) {
  item_def_struct& sting = *wl.defs[0x600];
  sting.effect_kinds = {MP_MAGIC_RESISTANCE, MP_MAGIC_RESISTANCE};
  sting.effect_values = {INT_MAX, INT_MAX};
  int total = 0;
  EXPECT_TRUE(wl.get_effect(Item(0x600), MP_MAGIC_RESISTANCE, &total));
  EXPECT_EQ(total, INT_MAX);
  EXPECT_EQ(wl.get_magic_resistance(Item(0x600), false), INT_MAX);

  sting.effect_values = {INT_MIN, INT_MIN};
  EXPECT_TRUE(wl.get_effect(Item(0x600), MP_MAGIC_RESISTANCE, &total));
  EXPECT_EQ(total, INT_MIN);
  EXPECT_EQ(wl.get_magic_resistance(Item(0x600), false), INT_MIN);

  // Crystal adds (armour bonus + 1) x 10: a bonus at the top of the range must not wrap.
  sting.effect_kinds = {MP_ARMOUR_BONUS, MP_ARMOUR_BONUS};
  sting.effect_values = {INT_MAX, 1};
  EXPECT_EQ(wl.get_magic_resistance(make_code(0x600, MAT_CRYSTAL, 0, 0), false), INT_MAX);
}

// A chain that ends in an ordinary item: Relic (three effects) is carried by Sting, which is
// carried by the long sword with Sting's effects (1, 2) and (5, 1) in adamantium (material
// 14, factor 1.8): 100 + 2^1.2 x 100 x 0.6 = 237.8, x 1.8 = 428; (100 + 177) x 1.8 = 498.
// Each of Relic's effects is worth one Sting: 3 x (428 + 498).
TEST_F(ItemLimitsTest, ArtifactCarriedByAnotherArtifactKnownAnswer) {
  auto relic = std::make_unique<item_def_struct>(0x602, "Relic", 'W');
  relic->parent_code = 0x600;
  relic->effect_kinds = {MP_VIGOUR, MP_WEAPON_BONUS, MP_LEECHING};
  relic->effect_values = {1, 4, 2};
  wl.defs[0x602] = std::move(relic);
  EXPECT_EQ(wl.get_price(Item(0x600)), 428 + 498);
  EXPECT_EQ(wl.get_price(Item(0x602)), 2778);
}

// Sting and Band each other's carrier: every carrier on the chain is an artifact again, so
// the pricing reaches its depth bound on every path, and that bound is worth 0.
TEST_F(ItemLimitsTest, LoopingArtifactChainIsWorthNothingAndCostsLittle) {
  wl.defs[0x600]->parent_code = 0x601;
  wl.defs[0x601]->parent_code = 0x600;
  EXPECT_EQ(wl.get_price(Item(0x600)), 0);
  EXPECT_EQ(wl.get_price(Item(0x601)), 0);
  EXPECT_EQ(wl.get_sell_price(Item(0x600)), 0);

  // Forty effects each: pricing every effect apart would take 40^8 steps. The child
  // process is ended by the alarm if it does not finish in time.
  for (int base : {0x600, 0x601}) {
    wl.defs[base]->effect_kinds.assign(40, MP_VIGOUR);
    wl.defs[base]->effect_values.assign(40, 1);
  }
  EXPECT_EXIT(
      {
        alarm(20);
        std::_Exit(wl.get_price(Item(0x600)) == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
