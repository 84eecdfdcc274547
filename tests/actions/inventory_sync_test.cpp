// The client's copy of the inventory and the bank: the whole list of one storage in zlib
// chunks, the resend when the client's checksums differ, the client's reordering.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "common/net/transfer.h"
#include "server/dispatcher.h"
#include "services/inventory.h"
#include "services/inventory_sync.h"
#include "tests/actions/actions_fixture.h"

namespace {

class InventorySync : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    join(0, "Anna", 10, 20);
    lines(0);
  }
  ItemList& pack() { return player_inventories[0]; }
  Player& anna() { return player_table[0]; }

  // The lines of a storage's list: the text each chunk inflates to, between the head and
  // "EI" (checked), with any line before the head.
  struct Listing {
    std::vector<std::string> before, chunks;
    std::string head;
    bool ended = false;
    std::vector<std::string> after;
  };
  static Listing listing(const std::deque<std::string>& got) {
    Listing out;
    size_t i = 0;
    for (; i < got.size() && got[i].rfind("h ", 0) != 0; ++i) out.before.push_back(got[i]);
    if (i < got.size()) out.head = got[i++];
    for (; i < got.size() && got[i] != "EI"; ++i) out.chunks.push_back(inflate(got[i]));
    out.ended = i < got.size();
    for (++i; i < got.size(); ++i) out.after.push_back(got[i]);
    return out;
  }

  // A personal name of `length` letters ending in the number n, so each item differs.
  static Item named_bread(int n, size_t length) {
    Item it(BREAD);
    std::string name = std::to_string(n);
    it.setName(std::string(length - name.size(), 'a') + name);
    return it;
  }
};

// One storage at a time, tokens never: quantities in hexadecimal, the bank announced and
// marked sent, the carried list announced when asked.
TEST_F(InventorySync, EachStorageIsListedApartInHexadecimal) {
  pack().add(Item(BREAD), 255);
  pack().add(make_token(3), 1);
  pack().add(put_in_bank(Item(APPLE)), 2);
  pack().add(Item(CARROT), 16);

  send_inventory(0, Notice::silent);
  Listing l = listing(lines(0));
  EXPECT_TRUE(l.before.empty());
  EXPECT_EQ("h 0", l.head);
  EXPECT_EQ(std::vector<std::string>{"c0@ff:c5@10:"}, l.chunks);
  EXPECT_TRUE(l.ended);
  EXPECT_TRUE(l.after.empty());
  EXPECT_FALSE(anna().bank_sent);

  send_bank_inventory(0, Notice::announced);
  l = listing(lines(0));
  EXPECT_EQ(std::vector<std::string>{"M Receiving bank inventory ..."}, l.before);
  EXPECT_EQ("h 1", l.head);
  EXPECT_EQ(std::vector<std::string>{"400000c1@2:"}, l.chunks);
  EXPECT_TRUE(l.after.empty()) << "only the carried list is announced";
  EXPECT_TRUE(anna().bank_sent);
  send_bank_inventory(0, Notice::silent);
  l = listing(lines(0));
  EXPECT_TRUE(l.before.empty()) << "unannounced, the bank comes without its notice";
  EXPECT_EQ("h 1", l.head);
  EXPECT_TRUE(l.after.empty());

  send_inventory(0, Notice::announced);
  l = listing(lines(0));
  EXPECT_EQ(std::vector<std::string>{"M Inventory sync complete."}, l.after);
  EXPECT_TRUE(contains(log(), "Synched player Anna inventory."));
}

TEST_F(InventorySync, AnEmptyStorageIsItsHeadAndItsEnd) {
  pack().add(Item(BREAD), 1);
  send_bank_inventory(0, Notice::announced);
  const std::deque<std::string> got = lines(0);
  EXPECT_EQ((std::deque<std::string>{"M Receiving bank inventory ...", "h 1", "EI"}), got);
}

// A chunk goes out once its text passes 10,000 characters: entries of 100 characters make
// exactly 10,000 in one chunk; two more entries make a chunk of 101 and one of 1.
TEST_F(InventorySync, ChunksAreCompleteStreamsOfAboutTenThousandCharacters) {
  // "c0..<name>@1:" is 7 characters beside the name.
  for (int n = 0; n < 100; ++n) pack().add(named_bread(n, 93), 1);
  send_inventory(0, Notice::silent);
  Listing l = listing(lines(0));
  ASSERT_EQ(1u, l.chunks.size());
  EXPECT_EQ(10000u, l.chunks[0].size());

  pack().add(named_bread(100, 93), 1);
  pack().add(named_bread(101, 93), 1);
  send_inventory(0, Notice::silent);
  l = listing(lines(0));
  ASSERT_EQ(2u, l.chunks.size());
  EXPECT_EQ(10100u, l.chunks[0].size());
  EXPECT_EQ("c0.." + named_bread(101, 93).name + "@1:", l.chunks[1]);
}

// The client's sums of both storages: what differs is resent, and the bank goes out once
// after login whatever the client's sum (unannounced away from a banker); later checks with
// the right sums send nothing.
TEST_F(InventorySync, TheChecksumsResendWhatDiffersAndTheBankOnce) {
  pack().add(Item(BREAD), 2);
  pack().add(put_in_bank(Item(APPLE)), 1);
  const uint32_t carried = 2u * 0xc0u, bank = 0x400000c1u;
  // No merchant stands near Anna: each list request ends with the merchant's absence.
  const std::string no_merchant = "M There's no merchant here!";
  for (const char* letter : {"B", "b"}) {
    SCOPED_TRACE(letter);
    anna().bank_sent = false;
    const std::string right = std::string(letter) + " " + std::to_string(carried) + " " + std::to_string(bank);
    process_packet(0, right);
    Listing l = listing(lines(0));
    EXPECT_TRUE(l.before.empty()) << "no banker near: the bank comes without its notice";
    EXPECT_EQ("h 1", l.head);
    EXPECT_EQ(std::vector<std::string>{"400000c1@1:"}, l.chunks);

    process_packet(0, right);
    EXPECT_EQ(std::deque<std::string>{no_merchant}, lines(0));

    process_packet(0, std::string(letter) + " 7 " + std::to_string(bank));
    l = listing(lines(0));
    EXPECT_EQ("h 0", l.head);
    EXPECT_EQ(std::vector<std::string>{"c0@2:"}, l.chunks);
    EXPECT_EQ((std::vector<std::string>{"M Inventory sync complete.", no_merchant}), l.after);
  }
}

// "i" lists what he carries, unannounced, then his view follows.
TEST_F(InventorySync, TheInventoryRequestListsTheCarriedItems) {
  pack().add(Item(CARROT), 3);
  process_packet(0, "i");
  const Listing l = listing(lines(0));
  EXPECT_EQ("h 0", l.head);
  EXPECT_EQ(std::vector<std::string>{"c5@3:"}, l.chunks);
  EXPECT_FALSE(has_line(std::deque<std::string>(l.after.begin(), l.after.end()), "M Inventory sync complete."));
}

// Moves count places in the storage the client shows: tokens and the other storage are
// passed over, a move past either end stops there.
TEST_F(InventorySync, ReorderingMovesVisiblePlacesOnly) {
  const Item token = make_token(9), banked = put_in_bank(Item(APPLE));
  const struct {
    const char* name;
    const char* entries;
    std::vector<Item> after;
  } cases[] = {
      {"up two across a banked item and a token, then down one", "c2@2:c0@-1:",
       {Item(CHEESE), token, Item(CARROT), Item(BREAD), banked}},
      {"three down to the end", "c0@-3:", {token, Item(CARROT), banked, Item(CHEESE), Item(BREAD)}},
      {"no move", "c0@0:", {Item(BREAD), token, Item(CARROT), banked, Item(CHEESE)}},
      // Everything before it is unseen from the bank: it passes all of it.
      {"a banked item up", "400000c1@1:", {banked, Item(BREAD), token, Item(CARROT), Item(CHEESE)}},
      {"an item he does not hold", "c1@1:", {Item(BREAD), token, Item(CARROT), banked, Item(CHEESE)}},
      {"entries that do not read", "c0:c0@:c0@x:c0@1@2:@:c0@1x:",
       {Item(BREAD), token, Item(CARROT), banked, Item(CHEESE)}},
      {"far beyond the list", "c2@1000000:", {Item(CHEESE), Item(BREAD), token, Item(CARROT), banked}},
      {"beyond any number of moves", "c0@-9223372036854775807:",
       {token, Item(CARROT), banked, Item(CHEESE), Item(BREAD)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pack().clear();
    for (const Item& it : {Item(BREAD), token, Item(CARROT), banked, Item(CHEESE)}) pack().add(it, 1);
    const uint64_t moves = inventory_moves_tried;
    process_packet(0, std::string("J\t0\t") + c.entries);
    EXPECT_LE(inventory_moves_tried - moves, 5u * 6) << "five moves at most for each entry on a list of five";
    std::vector<Item> order;
    for (const item_list_node* n = pack().head; n; n = n->next) order.push_back(n->item);
    EXPECT_EQ(c.after, order);
  }
  // Nothing but order changed: no resend.
  EXPECT_TRUE(lines(0).empty());
}

TEST_F(InventorySync, ARequestWithoutItsFieldsChangesNothing) {
  pack().add(Item(BREAD), 1);
  pack().add(Item(CARROT), 1);
  for (const char* line : {"J", "J\t0", "J\tc5@1:", "J 0 c5@1:"}) {
    SCOPED_TRACE(line);
    process_packet(0, line);
    EXPECT_EQ((std::vector<std::string>{"c0 x1", "c5 x1"}), carried(0));
  }
}

// A container's goods are arranged by its owner (his name or his account) or a dungeon
// master; the id of anybody else's changes nothing.
TEST_F(InventorySync, OnlyTheOwnerArrangesAContainer) {
  Monster* chest = spawn(0x203, 12, 20);
  ASSERT_NE(nullptr, chest);
  const struct {
    const char* name;
    std::string owner;
    bool dm;
    bool moves;
  } cases[] = {
      {"by character name", "Anna", false, true},
      {"by account", "account0", false, true},
      {"somebody else's", "Bertram", false, false},
      {"somebody else's, for a dungeon master", "Bertram", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chest->owner_name = c.owner;
    chest->inventory.reset();
    give_item(chest->id, Item(BREAD), 1, false);
    give_item(chest->id, Item(CARROT), 1, false);
    anna().dm = c.dm;
    process_packet(0, "J\t" + std::to_string(chest->id) + "\tc5@1:");
    EXPECT_EQ(c.moves ? Item(CARROT) : Item(BREAD), chest->inventory->head->item);
  }
  EXPECT_EQ(0, pack().count);
}

}  // namespace
