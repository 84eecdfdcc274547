// The side panel's item lists (trade, ready, inventory by kind and by weight, abilities),
// their filter and search, and the item texts only the client shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/interface_mode.h"
#include "client/item_lists.h"
#include "client/item_messages.h"
#include "client/item_texts.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "common/data/skills_classes.h"
#include "common/items/item_queries.h"
#include "tests/client/input_fixture.h"
#include "tests/client/item_lines_fixture.h"

namespace {

// Builds the side panel's lists from a small inventory and item table and compares the rows, in
// order, with the expected text. A test fills inventory or selection_list, calls a list builder,
// filter or search, and reads the result through entries(). Each builder replaces what
// selection_list held, so one test can call several in turn on the same inventory. The prices,
// merchant letters and weights set in the constructor decide which rows appear, so changing one
// changes the expected rows.
class ItemListsTest : public ItemLinesTest {
 protected:
  ItemListsTest() {
    define(SWORD, "sword", ITEM_WEAPON).price = 100;
    wl.defs[SWORD]->merch = 'w';
    wl.defs[SWORD]->weight = 3;
    define(HAT, "hat", ITEM_HAT).price = 10;
    wl.defs[HAT]->merch = 'w';
    wl.defs[HAT]->weight = 1;
    define(POTION, "potion", ITEM_MISC).usability = 'd';
    wl.defs[POTION]->weight = 1;
    // These two are used without a define() here, so the base fixture's constructor, which runs
    // first, must have created them.
    wl.defs[SHIELD]->weight = 6;
    wl.defs[ARMOUR]->weight = 3;
  }

  // The entries of selection_list as "code x quantity", hidden ones marked.
  static std::vector<std::string> entries(const ItemList& list = selection_list) {
    std::vector<std::string> out;
    // Hidden entries are printed too, because filtering only sets a flag on the node and leaves it
    // in the list.
    for (const item_list_node* n = list.head; n; n = n->next)
      out.push_back(wl.get_name(n->item) + " x" + std::to_string(n->quantity) + (n->hidden ? " hidden" : ""));
    return out;
  }
  using Names = std::vector<std::string>;
};

TEST_F(ItemListsTest, TradeListsByKind) {
  Item bound(POTION);
  set_no_drop(bound);
  inventory.add(Item(SWORD), 1, 1);
  inventory.add(Item(POTION), 2, 1);  // no price
  inventory.add(bound, 1, 1);
  // The hat has a price and the merchant letter 'w', so only its being in the bank keeps it out of
  // the 'w' list below.
  inventory.add(put_in_bank(Item(HAT)), 1, 1);
  inventory.add(Item(BASE_TOKEN), 1, 1);

  EXPECT_EQ(2, construct_trade_list(selection_list, 'P', 0, 0));
  EXPECT_EQ((Names{"sword x1", "potion x2"}), entries()) << "a player's trade: priced or not, not no-drop";
  construct_trade_list(selection_list, 'w', 0, 0);
  EXPECT_EQ((Names{"sword x1"}), entries()) << "a merchant buys what he sells, if it has a price";
  construct_trade_list(selection_list, 'B', 0, 0);
  EXPECT_EQ((Names{"sword x1", "potion x2", "potion x1"}), entries()) << "the bank takes no-drop items too";
  // The last argument asks for a container's list: the unpriced potions pass, the no-drop one does
  // not.
  construct_trade_list(selection_list, 'x', 0, 1);
  EXPECT_EQ((Names{"potion x2"}), entries()) << "a container takes its own letter, priced or not";
  EXPECT_EQ(0, construct_trade_list(selection_list, 'h', 0, 0));

  // With the third argument 1 the rows come from the item table and not from the inventory, the
  // quantity is -1 and slot carries the price.
  EXPECT_EQ(2, construct_trade_list(selection_list, 'w', 1, 0));
  ASSERT_EQ((Names{"sword x-1", "hat x-1"}), entries()) << "the merchant's stock is unlimited";
  EXPECT_EQ(wl.get_buy_price(Item(SWORD)), selection_list.head->slot);
}

// With one sword, and that one wielded, nothing is for sale. A second copy brings the row back
// with the full count of 2, not just the spare.
TEST_F(ItemListsTest, AReadiedItemIsSoldOnlyWhenASpareIsCarried) {
  inventory.add(Item(SWORD), 1, 1);
  me.weapon = Item(SWORD);
  construct_trade_list(selection_list, 'w', 0, 0);
  EXPECT_EQ(Names{}, entries());
  inventory.add(Item(SWORD), 1, 1);
  construct_trade_list(selection_list, 'w', 0, 0);
  EXPECT_EQ((Names{"sword x2"}), entries());
}

TEST_F(ItemListsTest, TheReadyListGroupsByTypeInItsOrder) {
  // The items go in out of order, so the expected order can only come from the list builder; the
  // potion cannot be readied and leaves 7 of 8.
  for (int base : {RING, POTION, ARMOUR, HAT, SHIELD, AMULET, SWORD, BOOTS}) inventory.add(Item(base), 1, 1);
  EXPECT_EQ(7, construct_ready_list(selection_list));
  EXPECT_EQ((Names{"sword x1", "shield x1", "hat x1", "mail x1", "boots x1", "ring x1", "amulet x1"}), entries());
}

TEST_F(ItemListsTest, InventoryListsByKindAndByWeight) {
  inventory.add(Item(HAT), 3, 1);     // 3
  inventory.add(Item(SHIELD), 1, 1);  // 6
  inventory.add(Item(POTION), 3, 1);  // 3
  inventory.add(Item(BASE_TOKEN), 1, 1);
  inventory.add(put_in_bank(Item(SWORD)), 1, 1);
  EXPECT_EQ(3, construct_item_list(selection_list, LIST_ALL));
  construct_item_list(selection_list, LIST_DRINKABLE);
  EXPECT_EQ((Names{"potion x3"}), entries());
  construct_item_list(selection_list, LIST_BANK);
  EXPECT_EQ((Names{"sword x1"}), entries());
  me.dm = true;
  EXPECT_EQ(4, construct_item_list(selection_list, LIST_ALL)) << "a dungeon master sees the hidden";
  me.dm = false;

  construct_item_list_sorted_weight(selection_list, LIST_ALL);
  EXPECT_EQ((Names{"shield x1", "potion x3", "hat x3"}), entries()) << "heaviest first, the later of equals first";
  inventory.clear();
  EXPECT_EQ(0, construct_item_list_sorted_weight(selection_list, LIST_ALL));
}

TEST_F(ItemListsTest, QuantitiesAndReadiedCounts) {
  inventory.add(Item(RING), 2, 1);
  selection_list.add(Item(RING), 9, 1);
  refresh_list_quantities();
  EXPECT_EQ(2, selection_list.head->quantity);
  me.ring1 = me.ring2 = Item(RING);
  EXPECT_EQ(2, count_readied(Item(RING)));
  // An empty slot is an invalid item as well, so the empty item needs an answer of 0 and not the
  // number of free slots.
  EXPECT_EQ(0, count_readied(Item()));
}

TEST_F(ItemListsTest, FilterAndSearch) {
  for (int base : {SWORD, RING, AMULET, HAT}) selection_list.add(Item(base), 1, 1);
  filter_item_list(selection_list, 'j');
  EXPECT_EQ((Names{"sword x1 hidden", "ring x1", "amulet x1", "hat x1 hidden"}), entries());
  filter_item_list(selection_list, 'Q');
  EXPECT_EQ((Names{"sword x1", "ring x1", "amulet x1", "hat x1"}), entries()) << "no such filter shows everything";
  filter_item_list(selection_list, 'w');
  // A search sets every hidden flag anew, so whatever the 'w' filter hid is shown again.
  search_item_list(selection_list, "/", SELECT_NORMAL);
  EXPECT_EQ((Names{"sword x1", "ring x1", "amulet x1", "hat x1"}), entries()) << "an empty word hides nothing";
  // The leading slash is not part of the word, and letter case does not matter: "/AM" finds
  // "amulet".
  search_item_list(selection_list, "/AM", SELECT_NORMAL);
  EXPECT_EQ((Names{"sword x1 hidden", "ring x1 hidden", "amulet x1", "hat x1 hidden"}), entries());
}

TEST_F(ItemListsTest, CardTexts) {
  Card creature;
  creature.typ = 'c';
  creature.subtyp = "Goblin";
  creature.power = 2;
  creature.toughness = 3;
  creature.cost = 4;
  Card other;
  other.typ = 'q';
  EXPECT_EQ("Creature: Goblin", card_type_text(creature));
  EXPECT_EQ("2/3", card_power_text(creature));
  EXPECT_EQ("4", card_cost_text(creature));
  EXPECT_EQ("Unknown", card_type_text(other));
  EXPECT_EQ("", card_power_text(other));
}

}  // namespace
