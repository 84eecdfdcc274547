#pragma once
// Readying arms: a weapon in the main hand, a shield in the off hand, from the inventory.
// Neither uses the item up or counts as a turn.
#include "common/items/item.h"

void ready_weapon(int slot, const Item& weapon);
void ready_shield(int slot, const Item& shield);
