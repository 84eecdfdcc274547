#pragma once
// Items with quantities in a fixed, player-visible order: inventories (with the bank
// items of the same player held in the same list under the bank flag), merchant and
// monster stock, trade baskets and the client's own lists.
//
// Server and client apply the same operations in the same order to their copies of a
// player's inventory, so every operation here must stay deterministic: the checksum
// compares the two copies.
#include <cstdint>
#include <string>

#include "common/items/base_codes.h"
#include "common/items/item.h"

struct item_list_node {
  int32_t id = 0;           // client object lists only
  Item item;
  char kind = 0;            // client object lists only
  int32_t x = 0, y = 0;     // client object lists only
  int32_t quantity = 0;     // at least 1 while the node is in a list
  int32_t slot = 0;         // travels with the item (a player merchant's asking price)
  uint8_t flag = 0;
  std::string text;         // client object lists only
  // The client's objects in view: what a view record says of the thing on the cell.
  int16_t facing = 0;
  int32_t light = 0;        // -2 gives no light of its own
  int32_t status_bits = 0;  // the 13 condition bits
  int32_t health = -1;
  int32_t alignment = 'n';  // the alignment letter
  uint8_t large = 0;        // covers the 2 x 2 cells from (x, y)
  uint8_t hidden = 0;       // left out of the side panel's list by its filters
  item_list_node* next = nullptr;
  item_list_node* prev = nullptr;
};

class ItemList {
 public:
  item_list_node* head = nullptr;
  int32_t count = 0;
  float total_weight = 0.0f;  // unbanked nodes only
  // Moves on every change the operations below make (drawn from one counter for all
  // lists, so no two changes of any lists share a value); whoever changes a node in place
  // calls touch(). What keeps a copy of a list's text (the owned merchants' file) compares
  // stamps instead of the lists.
  uint64_t change_stamp = 0;
  void touch();

  ItemList() = default;
  ~ItemList();
  // Nodes are owned through raw links; copying would share them.
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  // Forgets the nodes without freeing them (for a list whose nodes were handed over).
  void init();

  // Adds quantity of the item: onto the first equal node unless no_stack is set,
  // otherwise as a new node at the tail. Returns the node holding it; null when
  // quantity is not positive.
  item_list_node* add(const Item& item, int quantity, int slot = 1, bool no_stack = false);
  // Appends a node after `last`, which must be the tail (null for an empty list), without
  // looking for an equal node or the tail: a list built in order keeps its tail itself.
  // The weight is not recounted (calc_weight once the list is built).
  item_list_node* append_after(item_list_node* last, const Item& item, int quantity, int slot);
  // Takes quantity (negative: a whole node) away from the nodes equal to the item,
  // spilling into the next equal node when one node holds too few.
  void remove(const Item& item, int quantity);
  bool remove_base_code(int base_code);
  // Replaces one unit (or with whole, the whole node) of old_item by new_item in place.
  void change_item(const Item& old_item, const Item& new_item, bool whole);
  // One visible place towards the head / tail, within the item's own storage.
  item_list_node* move_up(const Item& item);
  item_list_node* move_down(const Item& item);
  void clear();

  item_list_node* get_last() const;
  int get_qty(const Item& item) const;
  // Some of the item is in the list, carried or banked (the bank's flag set on it).
  bool holds_carried_or_banked(const Item& item) const;
  int get_qty_basecode(int base_code, bool blessed_only = false) const;
  Item find_base_code(int base_code) const;
  int get_slot(const Item& item) const;
  void calc_weight();
  int count_visible() const;
  uint32_t checksum(bool bank) const;

  // Appends the "ITEM=" lines of an item file. True when the file could not be opened,
  // with the system's error number in `error` when given (ENOENT: there is no such file).
  bool load_items(const std::string& file_name, int* error = nullptr);

  // The client's lists of objects in view (object_list.cpp). Nodes there carry an id (-1
  // for objects without one) and a cell.
  item_list_node* find(const Item& item) const;
  item_list_node* find_id(int id) const;
  bool has_id(int id) const { return find_id(id) != nullptr; }
  // The first node on the cell is a view object (kind 'i').
  bool is_item_at(int x, int y) const;
  // Some node on the cell holds exactly the plain code (by default a locked door).
  bool has_code_at(int x, int y, int32_t code = BASE_LOCKED_DOOR) const;
  // The object at a cell: the first one there with an id, else the last without; a cell
  // with none may be covered by a large object whose top-left cell is to the left, up-left
  // or up. With `fallback` only large objects count.
  item_list_node* find_at(int x, int y, bool fallback = false) const;
  Item get_item_at(int x, int y) const;  // code word -1 when none
  int find_id_at(int x, int y) const;    // -1 when none
  // Walking back from the node before the first equal to `item`, the first item not
  // hidden; the empty item when there is none.
  Item prev_unhidden(const Item& item) const;
  void set_flag(const Item& item, int value);  // the slot of the first equal node
  int count_in_bank() const;
  // Updates the node of the same id (a non-negative id, not large) in place, or finds the
  // same object without id on the same cell: 1. Otherwise appends a node: 0.
  int add_object(int id, char kind, const Item& item, int x, int y, int light, int health, int alignment,
                 bool large, int status_bits, int16_t facing);
  int add_object_default(int id, char kind, const Item& item, int x, int y, int light) {
    return add_object(id, kind, item, x, y, light, -1, 'n', false, 0, 0);
  }
  void remove_id(int id);
  // Unlinks and frees a node of this list.
  void erase(item_list_node* node);

 private:
  item_list_node* find_from(item_list_node* start, const Item& item) const;
  void unlink(item_list_node* node);
  // Puts a new node after `last` (the tail; null for an empty list) and counts it.
  void append_node(item_list_node* last, item_list_node* node);
  // Exchanges two neighbours; first->next must be second.
  void swap_adjacent(item_list_node* first, item_list_node* second);
};
