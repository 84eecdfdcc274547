#pragma once
// What the side panel's list remembers outside the display: the last one-letter filter
// (the "$" key applies it again) and the entries the player moved in the inventory and bank
// views, which the views report to the server when they close.
#include <vector>

#include "common/items/item.h"

struct InventoryMove {
  Item item;
  int direction = 0;  // 0 one place down, 1 one place up
};

extern char last_list_filter;  // 0: none
extern std::vector<InventoryMove> inventory_moves;
