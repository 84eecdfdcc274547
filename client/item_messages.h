#pragma once
// The item, inventory and trade messages of the server, and readying the local player's
// equipment.
#include "common/items/item.h"

// Readies the item (or unreadies it) by the rules of the equipment slots; the caller
// sends the equipment line.
void ready_item(const Item& item);
