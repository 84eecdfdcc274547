// Random food and random blessed cards from a player's inventory, weighted by quantity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/random_picks.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "platform/random.h"
#include "tests/actions/actions_fixture.h"
#include "world/creatures/inventory_queries.h"

namespace {

class RandomPicks : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    join(0, "Anna", 10, 20);
  }
  ItemList& pack() { return player_inventories[0]; }
};

Item blessed(Item it) {
  bless_item(it);
  return it;
}

Item named(Item it, const char* name) {
  it.setName(name);
  return it;
}

// The pick as first described: one copy of an item per unit, and a draw of int_rand over
// the copies. With the same random stream the picks must be the same.
std::vector<Item> reference_picks(const std::vector<std::pair<Item, int>>& qualifying, int draws) {
  std::vector<Item> pool;
  for (const auto& [item, qty] : qualifying)
    for (int i = 0; i < qty; ++i) pool.push_back(item);
  std::vector<Item> out;
  for (int i = 0; i < draws; ++i) out.push_back(pool[static_cast<size_t>(int_rand(static_cast<int>(pool.size())))]);
  return out;
}

// Three apples and a bread, among what never counts: banked food (cheese), named food (a
// carrot with a name of its own) and cards.
TEST_F(RandomPicks, FoodIsPickedByQuantityLikeOneCopyPerUnit) {
  pack().add(put_in_bank(Item(CHEESE)), 50);
  pack().add(Item(APPLE), 3);
  pack().add(named(Item(CARROT), "Golden"), 40);
  pack().add(blessed(Item(BASE_CARD)), 20);
  pack().add(Item(BREAD), 1);
  constexpr int DRAWS = 400;
  platform::seed_random(12345);
  const std::vector<Item> expected = reference_picks({{Item(APPLE), 3}, {Item(BREAD), 1}}, DRAWS);
  platform::seed_random(12345);
  int apples = 0;
  for (int i = 0; i < DRAWS; ++i) {
    const Item got = get_random_food(0);
    ASSERT_EQ(expected[static_cast<size_t>(i)], got) << "draw " << i;
    if (got == Item(APPLE)) ++apples;
  }
  EXPECT_NEAR(0.75, apples / static_cast<double>(DRAWS), 0.06);
}

TEST_F(RandomPicks, OnlyBlessedCardsOutsideTheBankAreCardsToPick) {
  const Item card(BASE_CARD), other_card = make_code(BASE_CARD, 0, 0, 3);
  pack().add(card, 30);                            // not blessed
  pack().add(put_in_bank(blessed(other_card)), 30);  // banked
  pack().add(Item(APPLE), 5);
  platform::seed_random(7);
  EXPECT_EQ(Item(), get_random_blessed_card(0));
  pack().add(blessed(other_card), 2);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(blessed(other_card), get_random_blessed_card(0));
}

TEST_F(RandomPicks, NothingToPickGivesTheEmptyItem) {
  pack().add(Item(0x53), 1);  // a ring
  EXPECT_EQ(0u, get_random_food(0).code) << "no food";
  pack().add(Item(APPLE), 2);
  EXPECT_EQ(0u, get_random_food(1).code) << "a slot not in the game";
  EXPECT_EQ(0u, get_random_food(5).code);
  EXPECT_EQ(0u, get_random_food(-1).code);
}

// Stacks beyond what one 15-bit draw reaches: every unit has its chance (the second stack
// of 40,000 lies wholly beyond 32,767), and a stack of two billion costs no more than one.
TEST_F(RandomPicks, LargeStacksAreWeightedWithoutCopies) {
  pack().add(Item(APPLE), 40000);
  pack().add(Item(BREAD), 40000);
  platform::seed_random(99);
  int bread = 0;
  for (int i = 0; i < 200; ++i)
    if (get_random_food(0) == Item(BREAD)) ++bread;
  EXPECT_GT(bread, 60);
  EXPECT_LT(bread, 140);

  pack().clear();
  pack().add(Item(BREAD), 1);
  pack().add(Item(APPLE), 2000000000);
  const uint64_t walked = random_pick_entries_walked;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Item(APPLE), get_random_food(0));
  EXPECT_LE(random_pick_entries_walked - walked, 20u * 2 * 2) << "two passes over two stacks a pick";
}

}  // namespace
