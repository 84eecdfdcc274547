#pragma once
// Putting items in an account's delivery queue, from which any character of the account,
// on any server sharing the database, receives them (server/database/deliveries.h gives
// them out). A caller that takes the items from someone takes them only once the row is
// written, so that nothing is lost when it cannot be.
#include "common/items/item.h"

// Puts `qty` of the item in the delivery table for the account of the slot's player. True
// when the row was written; false (nothing written) when the player is not in the game,
// there is no database or the insert failed.
bool add_delivery(int slot, const Item& item, int qty);
