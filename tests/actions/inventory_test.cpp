// Giving and taking the items a player or a monster carries: the one line each change
// sends, the full pack that drops onto the ground, the worn slots that follow a removal.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "services/inventory.h"
#include "tests/actions/actions_fixture.h"
#include "tests/actions/world_names.h"
#include "world/creatures/inventory_queries.h"

namespace {

constexpr int RING = 0x53;  // a plain ring

class Inventory : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    common_config.set("max_inventory", 2);
    join(0, "Anna", 10, 20);
  }
  Player& anna() { return player_table[0]; }
};

// A pack at its limit (two entries: bread and a carrot) refuses only what it does not hold
// yet; a dungeon master, a token and anything for the bank are never refused.
TEST_F(Inventory, AFullPackDropsOnlyNewItemsAtThePlayersFeet) {
  const Item no_drop_apple = [] {
    Item it(APPLE);
    set_no_drop(it);
    return it;
  }();
  const struct {
    const char* name;
    bool dm;
    Item item;
    int qty;
    bool quiet;
    std::vector<std::string> sent;  // after the mark's own lines: what the client got
    std::string on_ground;          // the pile under him, "" none
    std::string owner;
  } cases[] = {
      {"a new item", false, Item(APPLE), 1, false, {"M Inventory full, apple dropped on ground!"}, "c1 x1", ""},
      {"quietly", false, Item(APPLE), 2, true, {}, "c1 x2", ""},
      {"a no-drop item stays his", false, no_drop_apple, 1, true, {}, no_drop_apple.str() + " x1", "Anna"},
      {"more of what he holds", false, Item(BREAD), 2, false, {"I c0 2 0"}, "", ""},
      {"a quiet addition says so", false, Item(BREAD), 1, true, {"I c0 1 1"}, "", ""},
      {"a token, unannounced", false, make_token(4), 1, false, {}, "", ""},
      {"into the bank", false, put_in_bank(Item(APPLE)), 3, false, {"I 400000c1 3 0"}, "", ""},
      {"a dungeon master", true, Item(APPLE), 1, false, {"I c1 1 0"}, "", ""},
      {"nothing at all", false, Item(APPLE), 0, false, {}, "", ""},
      {"less than nothing", false, Item(APPLE), -4, false, {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player_inventories[0].clear();
    player_inventories[0].add(Item(BREAD), 1);
    player_inventories[0].add(Item(CARROT), 1);
    town().destroy_pile(10, 20);
    anna().dm = c.dm;
    lines(0);
    const int before = player_inventories[0].get_qty(c.item);
    give_item(0, c.item, c.qty, c.quiet);
    const std::deque<std::string> got = lines(0);
    EXPECT_EQ(c.sent, std::vector<std::string>(got.begin(), got.end()));
    const std::vector<std::string> ground = pile(10, 20);
    if (c.on_ground.empty()) {
      EXPECT_TRUE(ground.empty());
      EXPECT_EQ(before + (c.qty > 0 ? c.qty : 0), player_inventories[0].get_qty(c.item));
    } else {
      ASSERT_EQ(1u, ground.size());
      EXPECT_EQ(c.on_ground, ground[0]);
      const MapItem* top = town().get_item_ptr(10, 20);
      EXPECT_EQ(c.owner, top->owner);
      EXPECT_TRUE(top->nosave);
      EXPECT_EQ(before, player_inventories[0].get_qty(c.item));
    }
  }
}

// A stack stops at the top of the int range; what does not fit goes onto his square.
TEST_F(Inventory, AStackNeverPassesTheIntRange) {
  player_inventories[0].add(Item(BREAD), INT_MAX - 5);
  lines(0);
  give_item(0, Item(BREAD), 12, false);
  const std::deque<std::string> got = lines(0);
  EXPECT_EQ((std::vector<std::string>{"I c0 5 0", "M Inventory full, loaf of bread dropped on ground!"}),
            std::vector<std::string>(got.begin(), got.end()));
  EXPECT_EQ(INT_MAX, player_inventories[0].get_qty(Item(BREAD)));
  EXPECT_EQ(std::vector<std::string>{"c0 x7"}, pile(10, 20));
}

// Removing: never more than held, the worn slots emptied once none is left, the arms and
// state lines before the "J" line; nothing else for a monster.
TEST_F(Inventory, RemovingEmptiesTheWornSlotsThatNoLongerHoldAnything) {
  const struct {
    const char* name;
    int held;      // rings in the pack
    int quantity;  // asked to remove
    int removed;
    bool unworn;
    bool quiet = false;
  } cases[] = {
      {"the last ring", 1, 1, 1, true},
      {"one of two", 2, 1, 1, false},
      {"one of two, quietly", 2, 1, 1, false, true},
      {"more than he holds", 2, 5, 2, true},
      {"all of them", 3, -1, 3, true},
      {"one he does not hold", 0, 1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player_inventories[0].clear();
    if (c.held > 0) player_inventories[0].add(Item(RING), c.held);
    anna().ring1 = Item(RING);
    anna().ring2 = Item(RING);
    lines(0);
    EXPECT_EQ(c.removed, remove_item(0, Item(RING), c.quantity, c.quiet));
    const std::deque<std::string> got = lines(0);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("J 53 " + std::to_string(c.removed) + (c.quiet ? " 1" : " 0"), got.back());
    EXPECT_EQ(c.held - c.removed, player_inventories[0].get_qty(Item(RING)));
    EXPECT_EQ(c.unworn, !anna().ring1.isValid());
    EXPECT_EQ(c.unworn, !anna().ring2.isValid());
    if (c.unworn) {
      // The equipment line, then the statistics and the status line, then the removal.
      ASSERT_EQ(4u, got.size());
      EXPECT_EQ('#', got[0][0]);
      EXPECT_EQ(0u, got[0].find("# 0 0 0 0 0 0 0 0 0 ")) << got[0];
      EXPECT_EQ(0u, got[1].rfind("H ", 0));
      EXPECT_EQ('@', got[2][0]);
    } else {
      EXPECT_EQ(1u, got.size());
    }
  }
}

// The sigils and the ammunition are no inventory slots: a removal leaves them alone.
TEST_F(Inventory, SigilsAndAmmunitionStayWhenTheItemGoes) {
  anna().sigil1 = Item(RING);
  anna().ammo = Item(RING);
  remove_item(0, Item(RING), 1, false);
  EXPECT_EQ(Item(RING), anna().sigil1);
  EXPECT_EQ(Item(RING), anna().ammo);
}

TEST_F(Inventory, AMonstersListTakesAnythingAndTellsNobody) {
  Monster* m = spawn(0x203, 12, 20);
  ASSERT_NE(nullptr, m);
  ASSERT_EQ(nullptr, m->inventory);
  lines(0);
  give_item(m->id, Item(APPLE), 2, false);
  give_item(m->id, Item(APPLE), 3, false);
  give_item(m->id, Item(CARD), 1, false);
  give_item(m->id, Item(CARD), 1, false);
  ASSERT_NE(nullptr, m->inventory);
  // Cards stack in a monster's list like everything else.
  EXPECT_EQ(2, m->inventory->count);
  EXPECT_EQ(5, get_player_item_qty(m->id, Item(APPLE)));
  EXPECT_EQ(0, remove_item(m->id, Item(APPLE), 9, false));
  EXPECT_EQ(0, get_player_item_qty(m->id, Item(APPLE)));
  EXPECT_EQ(2, get_player_item_qty(m->id, Item(CARD)));
  EXPECT_TRUE(lines(0).empty());
  // Ids between the slots and the registry's first id find nobody.
  EXPECT_EQ(0, get_player_item_qty(7, Item(APPLE)));
  give_item(7, Item(APPLE), 1, false);
  EXPECT_EQ(0, get_player_item_qty(-1, Item(APPLE)));
}

TEST_F(Inventory, NobodyOutsideTheGameGetsOrLosesAnything) {
  player_inventories[1].add(Item(BREAD), 1);
  give_item(1, Item(APPLE), 1, false);
  EXPECT_EQ(0, remove_item(1, Item(BREAD), 1, false));
  EXPECT_EQ(std::vector<std::string>{"c0 x1"}, carried(1));
  give_item(0, Item(0), 1, false);
  EXPECT_EQ(0, player_inventories[0].count);
}

// Emptying the pack takes the worn items (not the sigils) and the bank, and resends the
// now empty list; removing the cards takes the banked ones too.
TEST_F(Inventory, DeletingThePackOrTheCardsResendsTheList) {
  player_inventories[0].add(Item(RING), 1);
  player_inventories[0].add(put_in_bank(Item(BREAD)), 4);
  anna().ring2 = Item(RING);
  anna().sigil2 = Item(RING);
  lines(0);
  delete_inventory(0);
  std::deque<std::string> got = lines(0);
  EXPECT_EQ(0, player_inventories[0].count);
  EXPECT_FALSE(anna().ring2.isValid());
  EXPECT_EQ(Item(RING), anna().sigil2);
  ASSERT_EQ(6u, got.size());
  EXPECT_EQ(0u, got[0].rfind("H ", 0));
  EXPECT_EQ('#', got[2][0]);
  EXPECT_EQ((std::vector<std::string>{"h 0", "EI", "M Inventory sync complete."}),
            std::vector<std::string>(got.begin() + 3, got.end()));

  player_inventories[0].add(Item(CARD), 2);
  player_inventories[0].add(put_in_bank(Item(CARD)), 1);
  player_inventories[0].add(Item(APPLE), 1);
  lines(0);
  delete_cards(0);
  got = lines(0);
  EXPECT_EQ(std::vector<std::string>{"c1 x1"}, carried(0));
  EXPECT_TRUE(has_line(got, "EI"));
}

TEST_F(Inventory, ASigilOfAKnownKindIsSetAndAnnounced) {
  const struct {
    int kind;
    Item Player::*slot;
    const char* sent;
  } cases[] = {
      {1, &Player::sigil1, "M Mind sigil set to plain ring"},
      {2, &Player::sigil2, "M Body sigi set to plain ring"},
      {3, &Player::sigil3, "M Soul sigil set to plain ring"},
      {0, nullptr, nullptr},
      {4, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    anna().sigil1 = anna().sigil2 = anna().sigil3 = Item();
    lines(0);
    set_sigil(0, c.kind, Item(RING));
    const std::deque<std::string> got = lines(0);
    if (!c.slot) {
      EXPECT_TRUE(got.empty());
      EXPECT_FALSE(anna().sigil1.isValid() || anna().sigil2.isValid() || anna().sigil3.isValid());
      continue;
    }
    EXPECT_EQ(Item(RING), anna().*c.slot);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ('#', got[0][0]);
    EXPECT_EQ(c.sent, got[1]);
  }
}

TEST_F(Inventory, AnItemChangedInTheMapsChangesInEveryPile) {
  // The apples by the south-west houses and the one on the market stall.
  change_item_code_in_maps(Item(APPLE), Item(CHEESE));
  EXPECT_EQ(std::vector<std::string>{"c2 x3"}, pile(16, 27));
  EXPECT_EQ((std::vector<std::string>{"c0 x1", "c2 x1", "c5 x1"}), pile(PILE_X, PILE_Y));
}

}  // namespace
