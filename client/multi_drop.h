#pragma once
// Dropping: choosing up to ten items for one drop, and the drop request itself.
#include <string>

#include "common/items/item.h"

constexpr int MAX_DROP_ITEMS = 10;

// A first choice takes one, a second the whole stack (when there is more than one), a
// third forgets the item.
void select_items_to_drop(const Item& item);

// The drop of `count` of an item the player holds `held` of, at a cell. One readied copy
// stays (the count goes out one less); an item whose every copy is readied is not dropped
// (a dungeon master drops anyway). With `collected` "x" the request goes out at once,
// otherwise it is appended to `collected` (joined by ':') for the caller to send. True
// when nothing was dropped.
bool request_drop(const Item& item, int count, int held, int x, int y, std::string& collected);
