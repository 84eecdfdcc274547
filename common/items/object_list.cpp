// The client's lists of objects in view: each node is one thing on one cell, found by its
// id or by its cell.
#include <cstdint>

#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"

namespace {

// A view holds a few hundred objects; lines from the server can only add so many more
// before the next full view empties the list.
constexpr int32_t MAX_OBJECTS = 20000;
// Its low twelve bits, 4095, pass is_item_code, so an empty cell is told by the whole value.
constexpr uint32_t NO_ITEM = 0xFFFFFFFFu;

}  // namespace

item_list_node* ItemList::find_id(int id) const {
  for (item_list_node* n = head; n; n = n->next)
    if (n->id == id) return n;
  return nullptr;
}

// The first node on the cell decides alone; an item behind another kind is not reported.
bool ItemList::is_item_at(int x, int y) const {
  for (item_list_node* n = head; n; n = n->next)
    if (n->x == x && n->y == y) return n->kind == 'i';
  return false;
}

bool ItemList::has_code_at(int x, int y, int32_t code) const {
  for (item_list_node* n = head; n; n = n->next)
    if (n->x == x && n->y == y && n->item == code) return true;
  return false;
}

// A node with an id of 0 or more wins at once; otherwise the last one with a negative id is
// returned. With `fallback` only large objects count, and the search stops there instead of
// recursing again.
item_list_node* ItemList::find_at(int x, int y, bool fallback) const {
  item_list_node* last = nullptr;
  for (item_list_node* n = head; n; n = n->next) {
    if (n->x != x || n->y != y || (fallback && !n->large)) continue;
    if (n->id >= 0) return n;
    last = n;
  }
  // INT32_MIN is turned away because subtracting 1 from it would overflow.
  if (last || fallback || x == INT32_MIN || y == INT32_MIN) return last;
  // The cell may lie under the other three cells of a large object.
  if (item_list_node* n = find_at(x - 1, y, true)) return n;
  // A large object at 5,5 also covers 6,5, 5,6 and 6,6; asked for 6,6, this step finds it.
  if (item_list_node* n = find_at(x - 1, y - 1, true)) return n;
  return find_at(x, y - 1, true);
}

Item ItemList::get_item_at(int x, int y) const {
  const item_list_node* n = find_at(x, y);
  return n ? n->item : Item(static_cast<int32_t>(NO_ITEM));
}

int ItemList::find_id_at(int x, int y) const {
  const item_list_node* n = find_at(x, y);
  return n ? n->id : -1;
}

Item ItemList::prev_unhidden(const Item& item) const {
  const item_list_node* match = find(item);
  if (!match) return Item();
  for (const item_list_node* n = match->prev; n; n = n->prev)
    if (!n->hidden) return n->item;
  return Item();
}

void ItemList::set_flag(const Item& item, int value) {
  if (item_list_node* n = find(item)) {
    n->slot = value;
    touch();
  }
}

int ItemList::count_in_bank() const {
  int banked = 0;
  for (const item_list_node* n = head; n; n = n->next)
    if (is_in_bank(n->item)) ++banked;
  return banked;
}

// Returns 1 when the object was already listed, 0 when it was appended or refused. A known id only
// gets a new cell and item; its light, health and other fields stay.
int ItemList::add_object(int id, char kind, const Item& item, int x, int y, int light, int health, int alignment,
                         bool large, int status_bits, int16_t facing) {
  item_list_node* last = nullptr;
  for (item_list_node* n = head; n; n = n->next) {
    last = n;
    if (id >= 0 && !large && n->id == id) {
      n->x = x;
      n->y = y;
      n->item = item;
      touch();
      return 1;
    }
    if (id < 0 && n->x == x && n->y == y && n->item == item) return 1;
  }
  // Checked after the search, so a full list still moves the objects it knows.
  if (count >= MAX_OBJECTS) {
    static int refused = 0;
    // Refusals 1, 1001, 2001 and so on are logged, counted over all lists together.
    if (refused++ % 1000 == 0) writelog("object list full: %s at %d %d left out", item.str().c_str(), x, y);
    return 0;
  }
  auto* n = new item_list_node;
  n->id = id;
  n->kind = kind;
  n->item = item;
  n->x = x;
  n->y = y;
  n->quantity = 1;
  n->light = light;
  n->health = health;
  n->alignment = alignment;
  n->large = large ? 1 : 0;
  n->status_bits = status_bits;
  n->facing = facing;
  append_node(last, n);
  return 0;
}

void ItemList::remove_id(int id) {
  if (item_list_node* n = find_id(id)) erase(n);
}

// Unlinks before deleting, while the node's links are still readable; pointers to it dangle
// afterwards.
void ItemList::erase(item_list_node* node) {
  unlink(node);
  delete node;
  --count;
  touch();
}
