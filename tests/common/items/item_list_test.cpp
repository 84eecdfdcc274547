/*
 * Exercises ItemList, a doubly linked list of item and quantity nodes, through adding, removing,
 * changing, reordering, weighing, querying and loading. The tests mostly build a small list and
 * then compare its whole order through contents(), which also checks the links and the node count.
 * Two items are equal only if code and name agree; bank, curse and identification marks are part
 * of what sets items apart, which decides what stacks and what a removal finds. Quantities are
 * picked so that a wrong node in a sum shows up in the result.
 */
#include "common/items/item_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/items/item_queries.h"
#include "tests/common/items/items2_fixture.h"

namespace {

const Item SWORD(0x010);        // long sword, weight 5
const Item MAIL(0x020);         // chain mail, weight 20
const Item POTION(0x030);       // weight 0.5
const Item ORB(0x032);          // weight 1

// The list in order as (code, quantity) pairs, checking the back links on the way.
std::vector<std::pair<uint32_t, int>> contents(const ItemList& list) {
  std::vector<std::pair<uint32_t, int>> out;
  const item_list_node* prev = nullptr;
  for (const item_list_node* n = list.head; n; n = n->next) {
    // As prev starts out null, this also requires the head to have no back link. A failure does
    // not stop the walk, so the order is still reported.
    EXPECT_EQ(n->prev, prev) << "broken back link";
    out.emplace_back(n->item.code, n->quantity);
    prev = n;
  }
  EXPECT_EQ(static_cast<int>(out.size()), list.count);
  // For an empty list prev is still null, so get_last() has to return null there.
  EXPECT_EQ(list.get_last(), prev);
  return out;
}

using Contents = std::vector<std::pair<uint32_t, int>>;

class ItemListTest : public Items2Test {
 protected:
  ItemList list;
};

TEST_F(ItemListTest, InitForgetsNodesHandedToAnotherList) {
  list.add(SWORD, 2);
  list.add(POTION, 3);
  ItemList taker;
  // Only the pointer is copied, so for a moment both lists refer to the same nodes. init() must
  // drop them without freeing them; otherwise taker would be left with dangling nodes, or both
  // lists would free them at the end.
  taker.head = list.head;
  taker.count = list.count;
  list.init();
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.count, 0);
  // The nodes live on in the list that took them (and are freed by it).
  taker.calc_weight();
  EXPECT_EQ(contents(taker), (Contents{{SWORD.code, 2}, {POTION.code, 3}}));
  // After init() the list is an ordinary empty one and can be filled again without touching the
  // nodes it gave away.
  list.add(ORB, 1);
  EXPECT_EQ(contents(list), (Contents{{ORB.code, 1}}));
}

TEST_F(ItemListTest, AddStacksOnlyEqualItemsUnlessTold) {
  item_list_node* first = list.add(SWORD, 3, 1, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(list.add(SWORD, 2, 7, false), first);  // merges; the slot stays the first one's
  EXPECT_EQ(first->quantity, 5);
  EXPECT_EQ(first->slot, 1);

  // A banked sword is a different item from a carried one, so it gets its own node even with the
  // same slot number.
  Item banked = put_in_bank(SWORD);
  item_list_node* bank_node = list.add(banked, 1, 1, false);
  EXPECT_NE(bank_node, first);
  Item named = SWORD;
  // The code is unchanged here; the name alone keeps this sword from joining the stack.
  named.setName("Old Sword");
  list.add(named, 1);
  // The last argument forces a new node even though an equal one exists.
  item_list_node* separate = list.add(SWORD, 4, 9, true);
  EXPECT_NE(separate, first);
  EXPECT_EQ(separate->slot, 9);
  EXPECT_EQ(separate->flag, 0);

  EXPECT_EQ(list.count, 4);
  // The stack of 5 and the forced node of 4 are added up; the banked and the named sword are not
  // equal to SWORD and stay out.
  EXPECT_EQ(list.get_qty(SWORD), 9);
  EXPECT_EQ(list.get_qty(banked), 1);
  EXPECT_EQ(list.get_qty(named), 1);
  // With two equal nodes, in slots 1 and 9, the answer comes from the first. An absent item gives
  // 0.
  EXPECT_EQ(list.get_slot(SWORD), 1);
  EXPECT_EQ(list.get_slot(MAIL), 0);

  EXPECT_EQ(list.add(SWORD, 0), nullptr);
  EXPECT_EQ(list.add(SWORD, -2), nullptr);  // a node never holds less than one
  EXPECT_EQ(list.get_qty(SWORD), 9);
  EXPECT_EQ(list.count, 4);
}

TEST_F(ItemListTest, RemoveSpillsIntoTheNextEqualNode) {
  list.add(SWORD, 5);
  list.add(ORB, 1);
  list.add(SWORD, 4, 1, true);
  // The first node gives all 5 and disappears, and the remaining 2 come from the node of 4, which
  // keeps 2.
  list.remove(SWORD, 7);
  EXPECT_EQ(contents(list), (Contents{{0x032, 1}, {0x010, 2}}));

  list.remove(SWORD, 1);
  EXPECT_EQ(contents(list), (Contents{{0x032, 1}, {0x010, 1}}));

  list.remove(MAIL, 3);  // absent: nothing happens
  list.remove(SWORD, 10);  // more than held: everything equal goes, nothing else
  EXPECT_EQ(contents(list), (Contents{{0x032, 1}}));
}

TEST_F(ItemListTest, RemoveNegativeTakesOneWholeNode) {
  list.add(SWORD, 5);
  list.add(SWORD, 4, 1, true);
  // A negative quantity means the first equal node whatever it holds: the 5 go at once and the
  // separate 4 stay until the second call.
  list.remove(SWORD, -1);
  EXPECT_EQ(contents(list), (Contents{{0x010, 4}}));
  list.remove(SWORD, -1);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.count, 0);
}

TEST_F(ItemListTest, RemoveBaseCodeIgnoresFlags) {
  list.add(SWORD, 2);
  list.add(ORB, 1);
  Item cursed_sword = make_code(0x010, 1, 0, 0);
  set_visible_curse(cursed_sword);
  // This sword differs from the plain one in material, curse and storage but shares base code
  // 0x010, so one call has to remove both nodes. The second call finds none and returns false.
  list.add(put_in_bank(cursed_sword), 1);
  EXPECT_TRUE(list.remove_base_code(0x010));
  EXPECT_EQ(contents(list), (Contents{{0x032, 1}}));
  EXPECT_FALSE(list.remove_base_code(0x010));
  EXPECT_FLOAT_EQ(list.total_weight, 1.0f);
}

TEST_F(ItemListTest, ChangeItemSplitsOneUnitInPlace) {
  Item identified = SWORD;
  Item unknown = SWORD;
  set_as_unidentified(unknown);
  list.add(ORB, 1);
  list.add(unknown, 5, 42);
  list.add(POTION, 1);

  // One unit leaves the stack of 5 and is put in front of the remaining 4. Both nodes carry slot
  // 42.
  list.change_item(unknown, identified, false);
  EXPECT_EQ(contents(list), (Contents{{0x032, 1}, {0x010, 1}, {unknown.code, 4}, {0x030, 1}}));
  EXPECT_EQ(list.head->next->next->slot, 42);
  EXPECT_EQ(list.head->next->slot, 42);

  // The whole flag changes the whole node; a node of one changes in place.
  list.change_item(unknown, identified, true);
  // The changed node now equals its neighbour, yet the two are not merged: 1 and 4 stay apart.
  EXPECT_EQ(contents(list), (Contents{{0x032, 1}, {0x010, 1}, {0x010, 4}, {0x030, 1}}));
  list.change_item(POTION, MAIL, false);
  EXPECT_EQ(contents(list), (Contents{{0x032, 1}, {0x010, 1}, {0x010, 4}, {0x020, 1}}));
  list.change_item(Item(0x033), MAIL, false);  // absent
  EXPECT_EQ(list.count, 4);
  // The orb weighs 1, the five swords 25 and the mail that replaced the potion 20, so the cached
  // weight follows the changes.
  EXPECT_FLOAT_EQ(list.total_weight, 1.0f + 25.0f + 20.0f);
}

TEST_F(ItemListTest, MoveSkipsHiddenTokensAndOtherStorage) {
  const Item token = make_token(3);
  const Item banked_mail = put_in_bank(MAIL);
  struct Case {
    const char* what;
    std::vector<Item> start;
    Item moved;
    bool up;
    std::vector<uint32_t> expected;
  };
  // A move passes the nearest visible node in the same storage, along with whatever lies between.
  // In the first case ORB skips the token and lands before SWORD; in the third the banked orb
  // passes the potion and lands before the banked mail. With only tokens ahead, the node still
  // goes to the head.
  const std::vector<Case> cases = {
      {"up past a token and one more", {SWORD, token, ORB}, ORB, true,
       {ORB.code, SWORD.code, token.code}},
      {"up past a banked node", {SWORD, banked_mail, ORB}, ORB, true,
       {ORB.code, SWORD.code, banked_mail.code}},
      {"banked up past inventory", {banked_mail, POTION, put_in_bank(ORB)}, put_in_bank(ORB), true,
       {put_in_bank(ORB).code, banked_mail.code, POTION.code}},
      {"up at the head stays", {SWORD, ORB}, SWORD, true, {SWORD.code, ORB.code}},
      {"up to the head over tokens only", {token, ORB}, ORB, true, {ORB.code, token.code}},
      {"down past a token and one more", {SWORD, token, ORB}, SWORD, false,
       {token.code, ORB.code, SWORD.code}},
      {"down plain", {SWORD, ORB, POTION}, SWORD, false, {ORB.code, SWORD.code, POTION.code}},
      {"down at the tail stays", {SWORD, ORB}, ORB, false, {SWORD.code, ORB.code}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemList l;
    for (const Item& it : c.start) l.add(it, 1);
    item_list_node* n = c.up ? l.move_up(c.moved) : l.move_down(c.moved);
    // The node is returned even when it could not move, so null is left to mean that the item is
    // absent.
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->item, c.moved);
    std::vector<uint32_t> order;
    // contents() also checks the back links, which a faulty relinking could break while the
    // forward order still looks right.
    for (const auto& [code, qty] : contents(l)) order.push_back(code);
    EXPECT_EQ(order, c.expected);
  }
  list.add(SWORD, 1);
  EXPECT_EQ(list.move_up(MAIL), nullptr);
  EXPECT_EQ(list.move_down(MAIL), nullptr);
}

TEST_F(ItemListTest, WeightCountsUnbankedNodesAndCopperIsLighter) {
  list.add(SWORD, 2);                          // 10
  list.add(put_in_bank(MAIL), 1);              // banked: not carried
  list.add(POTION, 3);                         // 1.5
  list.add(make_code(0x010, MAT_COPPER, 0, 0), 1);  // 5 * 0.8
  list.add(Item(0x0ff), 7);                    // undefined: weighs nothing
  EXPECT_FLOAT_EQ(list.total_weight, 15.5f);
  // Equality includes the material, so the copper sword stays: its 4 and the potions' 1.5 make
  // 5.5.
  list.remove(SWORD, 2);
  EXPECT_FLOAT_EQ(list.total_weight, 5.5f);
  list.clear();
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.count, 0);
  list.calc_weight();
  EXPECT_FLOAT_EQ(list.total_weight, 0.0f);
}

TEST_F(ItemListTest, QueriesByBaseCodeSkipBankedAndCursed) {
  Item cursed = SWORD;
  set_visible_curse(cursed);
  Item blessed = make_code(0x010, 1, 0, 0);
  set_blessed_bit(blessed);
  list.add(put_in_bank(SWORD), 10);
  list.add(cursed, 20);
  list.add(blessed, 2);
  list.add(SWORD, 3);
  list.add(make_token(1), 1);
  // Blessed 2 and plain 3 make 5; the 10 banked and 20 cursed swords are left out although they
  // come first. With the flag set only the blessed 2 count.
  EXPECT_EQ(list.get_qty_basecode(0x010), 5);
  EXPECT_EQ(list.get_qty_basecode(0x010, true), 2);
  // The first usable node in list order is returned, here the blessed one. No match gives a
  // default Item.
  EXPECT_EQ(list.find_base_code(0x010), blessed);
  EXPECT_EQ(list.find_base_code(0x020), Item());
  // Nodes are counted, not units, and the cursed one is included: cursed, blessed and plain make
  // 3.
  EXPECT_EQ(list.count_visible(), 3);  // not the banked node, not the token
}

TEST_F(ItemListTest, ChecksumTakesEveryCodeBitAndWraps) {
  EXPECT_EQ(list.checksum(false), 0u);
  EXPECT_EQ(list.checksum(true), 0u);
  Item unknown = SWORD;
  set_as_unidentified(unknown);
  list.add(unknown, 3);
  list.add(ORB, 2);
  list.add(make_token(5), 9);
  list.add(put_in_bank(MAIL), 4);
  // The sum is code times quantity in unsigned 32-bit arithmetic, where wrapping is well defined.
  // The token's 9 enter neither sum, and banked nodes count only in the other one.
  const uint32_t carried = unknown.code * 3u + ORB.code * 2u;  // wraps past 2^32
  EXPECT_EQ(list.checksum(false), carried);
  EXPECT_EQ(list.checksum(true), put_in_bank(MAIL).code * 4u);

  // The server's copy still unidentified, the client's identified: the sums differ.
  ItemList client;
  client.add(SWORD, 3);
  client.add(ORB, 2);
  // The sums differ by three times the difference between the two sword codes, which cannot wrap
  // to zero because 3 is odd.
  EXPECT_NE(client.checksum(false), carried);
}

TEST_F(ItemListTest, LoadItemsReadsItemLinesOfKnownItems) {
  list.add(ORB, 1);
  // Loading returns false on success and true when the file cannot be opened. It adds to the list,
  // so the orb put in beforehand stays at the head.
  EXPECT_FALSE(list.load_items(items2_data_dir() + "/inventory.itm"));
  Item named = SWORD;
  named.name = "My_Blade";
  Item long_named = SWORD;
  long_named.name = "A_";
  // Eight times 15 characters after "A_" make a name of 122, enough to push its line past 99.
  for (int i = 0; i < 8; ++i) long_named.name += "very_long_name_";
  EXPECT_EQ(contents(list), (Contents{{0x032, 1}, {0x010, 5}, {0x030, 2}, {0x010, 1}, {0x010, 1},
                                     {0x021, 3}}));
  EXPECT_EQ(list.get_qty(named), 1);
  EXPECT_EQ(list.get_qty(long_named), 1);  // a line past 99 characters loads whole
  EXPECT_EQ(list.get_slot(POTION), 1);
  // In list order: one orb, five swords, two potions, the two named swords and three of 0x021,
  // together 37.3.
  EXPECT_FLOAT_EQ(list.total_weight, 1.0f + 25.0f + 1.0f + 5.0f + 5.0f + 0.3f);

  // A missing file leaves the six nodes already held untouched.
  EXPECT_TRUE(list.load_items(items2_data_dir() + "/no_such_file.itm"));
  EXPECT_EQ(list.count, 6);
}

}  // namespace
