#pragma once
// Enhancing potions: a weapon or a wearable item dipped into the potion lying on a square
// may gain a magic property (or, from a cursed potion, a curse); the potion is spent.
#include "common/items/item.h"

// The top item of the square's pile is an enhancing potion.
bool enhancing_potion_at(int x, int y, int level);
// The player dips one unit of the item he holds into the potion on (x, y) of his level.
void dip_into_potion(int slot, const Item& item, int x, int y);
