/*
 * Works on item lists through hash maps, so that an entry costs a lookup instead of a walk. The
 * fillers and ObjectsById build their maps on first use; QuantityIndex sums its totals in its
 * constructor. Where a map holds node pointers, the list and the map's bookkeeping must change
 * together. ListFill and ViewFill append at a remembered tail and report what they dropped when
 * they are destroyed.
 */
#include "client/list_fill.h"

#include <climits>
#include <functional>

#include "client/server_list_limits.h"
#include "common/log.h"

int64_t list_fill_visits = 0;

namespace {

ItemKey key_of(const Item& item) { return ItemKey{item.code, item.ext, item.name}; }

// The result depends on the order of folding, so cells 3,5 and 5,3 normally hash apart.
size_t mix(size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

// Once a bounded list has room at the start of a filling, its next drop is said again.
void note_room(const ItemList& list, ListBound& bound) {
  if (list.count < bound.max_entries) bound.said = false;
}

void say_dropped(ListBound& bound, int dropped) {
  // The flag lives in the bound, which outlasts the filling, so a list that stays full is reported
  // once and not for every line.
  if (dropped == 0 || bound.said) return;
  bound.said = true;
  writelog("%s holds its bound of %d entries: %d more from the server dropped", bound.name, bound.max_entries, dropped);
}

}  // namespace

size_t ItemKeyHash::operator()(const ItemKey& k) const {
  // ext fills the high 32 bits and code the low ones: ext 1 with code 2 gives 0x100000002.
  return mix(mix(std::hash<uint64_t>()(static_cast<uint64_t>(k.ext) << 32 | k.code), 0), std::hash<std::string>()(k.name));
}

// ---------------------------------------------------------------- ListFill

ListFill::ListFill(ItemList& list, ListBound& bound) : list_(list), bound_(bound) { note_room(list, bound); }

ListFill::~ListFill() {
  // Until this runs, the list's weight does not reflect the quantities added.
  if (changed_) list_.calc_weight();
  say_dropped(bound_, dropped_);
  if (refused_ > 0) writelog("%s: %d entries of a negative quantity or past the int range refused", bound_.name, refused_);
}

void ListFill::find_tail() {
  tail_found_ = true;
  for (item_list_node* n = tail_ ? tail_ : list_.head; n; n = n->next) {
    ++list_fill_visits;
    tail_ = n;
  }
}

void ListFill::index_items() {
  indexed_ = true;
  for (item_list_node* n = list_.head; n; n = n->next) {
    ++list_fill_visits;
    // try_emplace keeps the node already entered, so of several equal nodes the earliest in the
    // list takes the stack.
    first_of_.try_emplace(key_of(n->item), n);
  }
}

item_list_node* ListFill::add(const Item& item, int quantity, int slot, bool no_stack) {
  ++list_fill_visits;
  if (quantity == 0) return nullptr;
  if (quantity < 0) {
    ++refused_;
    return nullptr;
  }
  // The index of the items is made for the first entry that may stack; a list filled only
  // with new nodes needs no more than its tail.
  if (!no_stack) {
    if (!indexed_) index_items();
    const auto found = first_of_.find(key_of(item));
    if (found != first_of_.end()) {
      item_list_node* n = found->second;
      // Subtracting first avoids signed overflow: with 2147483000 held and 1000 more, the limit is
      // 2147482647, so the entry is refused and no second node is made for it.
      if (n->quantity > INT32_MAX - quantity) {
        ++refused_;
        return nullptr;
      }
      n->quantity += quantity;
      changed_ = true;
      return n;
    }
  }
  // Only new nodes count against the bound; a full list still takes quantities onto its existing
  // stacks.
  if (list_.count >= bound_.max_entries) {
    ++dropped_;
    return nullptr;
  }
  if (!tail_found_) find_tail();
  tail_ = list_.append_after(tail_, item, quantity, slot);
  // Without an index nothing is lost here, since a later index_items walk meets this node too.
  if (indexed_) first_of_.try_emplace(key_of(item), tail_);
  changed_ = true;
  return tail_;
}

// ---------------------------------------------------------------- ViewFill

size_t ViewFill::CellKeyHash::operator()(const CellKey& k) const {
  return mix(mix(ItemKeyHash()(k.item), static_cast<uint32_t>(k.x)), static_cast<uint32_t>(k.y));
}

ViewFill::ViewFill(ItemList& list, ListBound& bound) : list_(list), bound_(bound) { note_room(list, bound); }

ViewFill::~ViewFill() { say_dropped(bound_, dropped_); }

// Keeps how many nodes hold an equal item on a cell. An entry is erased when it reaches zero, so
// its mere presence means that such an object is there.
void ViewFill::count_cell(const item_list_node& n, int by) {
  CellKey key{n.x, n.y, key_of(n.item)};
  const auto it = on_cell_.find(key);
  if (it == on_cell_.end()) {
    if (by > 0) on_cell_.emplace(std::move(key), by);
    return;
  }
  it->second += by;
  if (it->second <= 0) on_cell_.erase(it);
}

void ViewFill::index_list() {
  indexed_ = true;
  for (item_list_node* n = list_.head; n; n = n->next) {
    ++list_fill_visits;
    first_with_id_.try_emplace(n->id, n);
    count_cell(*n, 1);
    tail_ = n;
  }
}

int ViewFill::add_object(int id, char kind, const Item& item, int x, int y, int light, int health, int alignment,
                         bool large, int status_bits, int16_t facing) {
  ++list_fill_visits;
  if (!indexed_) index_list();
  if (id >= 0 && !large) {
    const auto found = first_with_id_.find(id);
    if (found != first_with_id_.end()) {
      item_list_node* n = found->second;
      // The key is computed from the node itself, so the old cell must be uncounted before the
      // fields change. For a move from 3,4 to 3,5 the first count drops and the second rises.
      count_cell(*n, -1);
      n->x = x;
      n->y = y;
      n->item = item;
      count_cell(*n, 1);
      return 1;
    }
  }
  // Nodes with an id are counted in on_cell_ as well, so an equal one on this cell also stops the
  // append.
  if (id < 0 && on_cell_.count(CellKey{x, y, key_of(item)}) != 0) return 1;
  if (list_.count >= bound_.max_entries) {
    ++dropped_;
    return 0;
  }
  item_list_node* n = list_.append_after(tail_, item, 1, 0);
  n->id = id;
  n->kind = kind;
  n->x = x;
  n->y = y;
  n->light = light;
  n->health = health;
  n->alignment = alignment;
  n->large = large ? 1 : 0;
  n->status_bits = status_bits;
  n->facing = facing;
  tail_ = n;
  // Large objects are appended even when their id is known; the map then keeps the first node of
  // that id.
  first_with_id_.try_emplace(id, n);
  count_cell(*n, 1);
  return 0;
}

// ---------------------------------------------------------------- ObjectsById

ObjectsById::Nodes* ObjectsById::nodes_of(int id) {
  ++list_fill_visits;
  if (!indexed_) {
    indexed_ = true;
    for (item_list_node* n = list_.head; n; n = n->next) {
      ++list_fill_visits;
      by_id_[n->id].in_order.push_back(n);
    }
  }
  const auto found = by_id_.find(id);
  // When every node of the id has been removed, the entry remains but counts as absent.
  if (found == by_id_.end() || found->second.removed == found->second.in_order.size()) return nullptr;
  return &found->second;
}

item_list_node* ObjectsById::find(int id) {
  Nodes* nodes = nodes_of(id);
  return nodes ? nodes->in_order[nodes->removed] : nullptr;
}

bool ObjectsById::remove(int id) {
  Nodes* nodes = nodes_of(id);
  if (!nodes) return false;
  // The erased pointer stays in the vector, but removed steps past it. With two nodes of one id,
  // the first call leaves find returning the second, and the next call leaves it null.
  list_.erase(nodes->in_order[nodes->removed++]);
  return true;
}

// ---------------------------------------------------------------- QuantityIndex

QuantityIndex::QuantityIndex(const ItemList& list) {
  for (const item_list_node* n = list.head; n; n = n->next) {
    ++list_fill_visits;
    totals_[key_of(n->item)] += n->quantity;
  }
}

int QuantityIndex::get_qty(const Item& item) const {
  ++list_fill_visits;
  const auto found = totals_.find(key_of(item));
  if (found == totals_.end()) return 0;
  // The sum is 64 bits wide: two nodes of 2000000000 total 4000000000, returned as 2147483647.
  return found->second > INT32_MAX ? INT32_MAX : static_cast<int>(found->second);
}

ListBound& selection_list_bound() {
  // One static object per list, handed out by reference, keeps the said flag from one filling to
  // the next.
  static ListBound bound{MAX_SERVER_LIST_ENTRIES, "the side panel's list"};
  return bound;
}

ListBound& view_objects_bound() {
  static ListBound bound{MAX_VIEW_OBJECTS, "the objects in view"};
  return bound;
}

ListBound& inventory_bound() {
  static ListBound bound{MAX_INVENTORY_NODES, "the inventory"};
  return bound;
}
