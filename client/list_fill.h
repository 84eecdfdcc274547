#pragma once
// Filling one of the client's lists from the entries of the server's lines, in time that
// grows with the list's length. The list is walked once to find its tail, and once more to
// index its nodes when an entry may stack onto one; every entry after that is stacked,
// updated or appended at once, where ItemList's own add walks the whole list for each. A filling stops at its
// list's bound (server_list_limits.h): what comes past it is dropped and said once in the
// log, until the list has room again. The list's weight is recounted once, at the end.
//
// Nothing else may change the list while a filling of it lives: each lives within one
// handler (one line, or one whole inventory sync).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/items/item_list.h"

// An item as a key of the indexes: all that Item's equality compares.
struct ItemKey {
  uint32_t code = 0, ext = 0;
  std::string name;
  bool operator==(const ItemKey& o) const { return code == o.code && ext == o.ext && name == o.name; }
};
struct ItemKeyHash {
  size_t operator()(const ItemKey& k) const;
};

// A bounded list: its bound, its name in the log, and whether the drop has been said.
struct ListBound {
  int32_t max_entries;
  const char* name;
  bool said = false;
};

class ListFill {
 public:
  ListFill(ItemList& list, ListBound& bound);
  ~ListFill();
  ListFill(const ListFill&) = delete;
  ListFill& operator=(const ListFill&) = delete;

  // As ItemList::add: the quantity onto the first equal node unless `no_stack`, else a new
  // node at the tail. Null for a quantity that is not positive, a stack that would pass
  // the int range, or a new node past the bound.
  item_list_node* add(const Item& item, int quantity, int slot = 1, bool no_stack = false);
  int dropped() const { return dropped_; }

 private:
  void find_tail();
  void index_items();

  ItemList& list_;
  ListBound& bound_;
  bool tail_found_ = false, indexed_ = false;
  item_list_node* tail_ = nullptr;
  std::unordered_map<ItemKey, item_list_node*, ItemKeyHash> first_of_;
  int dropped_ = 0, refused_ = 0;
  bool changed_ = false;
};

// The objects in view: ItemList::add_object for each record of a view line.
class ViewFill {
 public:
  ViewFill(ItemList& list, ListBound& bound);
  ~ViewFill();
  ViewFill(const ViewFill&) = delete;
  ViewFill& operator=(const ViewFill&) = delete;

  // The node of the same id (a non-negative id, not large) takes the cell and the item: 1;
  // the same object without id on the same cell is there already: 1. Otherwise a node is
  // appended (none past the bound): 0.
  int add_object(int id, char kind, const Item& item, int x, int y, int light, int health, int alignment,
                 bool large, int status_bits, int16_t facing);
  int dropped() const { return dropped_; }

 private:
  struct CellKey {
    int x = 0, y = 0;
    ItemKey item;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && item == o.item; }
  };
  struct CellKeyHash {
    size_t operator()(const CellKey& k) const;
  };
  void index_list();
  void count_cell(const item_list_node& n, int by);

  ItemList& list_;
  ListBound& bound_;
  bool indexed_ = false;
  item_list_node* tail_ = nullptr;
  std::unordered_map<int, item_list_node*> first_with_id_;
  std::unordered_map<CellKey, int, CellKeyHash> on_cell_;
  int dropped_ = 0;
};

// The objects in view by id, for the moves and departures of one line: the list is indexed
// in one walk at the first lookup, and every lookup and removal after that is at once (the
// list's own find_id and remove_id walk it for each). As they do, it takes the first node of
// an id in the list's order. Nothing else may change the list while it lives.
class ObjectsById {
 public:
  explicit ObjectsById(ItemList& list) : list_(list) {}
  ObjectsById(const ObjectsById&) = delete;
  ObjectsById& operator=(const ObjectsById&) = delete;

  item_list_node* find(int id);
  // Takes the first node of the id out of the list; false when there is none.
  bool remove(int id);

 private:
  struct Nodes {
    std::vector<item_list_node*> in_order;
    size_t removed = 0;  // the leading nodes taken out already
  };
  Nodes* nodes_of(int id);

  ItemList& list_;
  bool indexed_ = false;
  std::unordered_map<int, Nodes> by_id_;
};

// The quantities of a list's items, summed per item in one walk (ItemList::get_qty walks
// the whole list for each item asked about). Valid while the list does not change.
class QuantityIndex {
 public:
  explicit QuantityIndex(const ItemList& list);
  // The total of the equal nodes, held at the int range as ItemList::get_qty holds it.
  int get_qty(const Item& item) const;

 private:
  std::unordered_map<ItemKey, int64_t, ItemKeyHash> totals_;
};

// The nodes and entries every filling of this program has visited: what a list costs to
// build, counted for the tests and the benchmark.
extern int64_t list_fill_visits;

// The bounds of the lists the server's lines fill.
ListBound& selection_list_bound();
ListBound& view_objects_bound();
ListBound& inventory_bound();
