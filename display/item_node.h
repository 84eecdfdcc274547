#pragma once
// One visible row of the side panel's select list.
#include <cstdint>

#include "common/items/item.h"

struct ItemNode {
  Item item = Item(-1);  // code -1: an empty row
  char text[100] = {};   // the name shown, cut at 99 characters
  int32_t qty = 0;
  int32_t slot = 0;
  int32_t colour = 0;
  int32_t drop_count = 0;  // how many of the item are marked for dropping
};
