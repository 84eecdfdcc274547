#pragma once
// The client's item lists: what it carries, the list the side panel shows, the objects in
// view and the beings the last frame drew.
#include "common/items/item_list.h"

extern ItemList inventory;       // carried and banked items
extern ItemList selection_list;  // the side panel's list in its select modes
extern ItemList objlist;         // every object in view
extern ItemList target_list;     // the beings the display drew in the last frame
extern ItemList trade_basket;    // the items and amounts chosen in a trade
