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
  // An entry of an equal item takes the count (0 removes it); otherwise one is appended.
  void set(const Item& item, int count);
  int get_count(const Item& item) const;  // 0 when not chosen
  drop_entry& at(int n) { return entries.at(static_cast<size_t>(n)); }
  int count() const { return static_cast<int>(entries.size()); }
  void clear() { entries.clear(); }

  std::vector<drop_entry> entries;
};
extern ItemDrop item_drop;
