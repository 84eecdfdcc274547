#pragma once
// The items the user has chosen in the multi-drop dialog, with how many of each.
#include <vector>

#include "common/items/item.h"

struct drop_entry {
  Item item;
  int count = 0;
};

class ItemDrop {
 public:
  virtual ~ItemDrop() = default;
  // Count 0 forgets the item; another count replaces its count or appends the item.
  void set(const Item& item, int count);
  int get_count(const Item& item) const;  // 0 when not chosen
  int size() const { return static_cast<int>(entries.size()); }
  const drop_entry& at(int n) const { return entries.at(static_cast<size_t>(n)); }
  void clear() { entries.clear(); }

  std::vector<drop_entry> entries;
};
extern ItemDrop item_drop;
