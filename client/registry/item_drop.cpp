/*
 * Keeps a small unsorted list with at most one entry per item, found by linear search; set
 * maintains that uniqueness, which get_count relies on.
 */
#include "client/registry/item_drop.h"

ItemDrop item_drop;

void ItemDrop::set(const Item& item, int count) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->item != item) continue;
    if (count == 0)
      entries.erase(it);
    else
      it->count = count;
    return;
  }
  if (count != 0) entries.push_back({item, count});
}

int ItemDrop::get_count(const Item& item) const {
  for (const drop_entry& e : entries)
    if (e.item == item) return e.count;
  return 0;
}
