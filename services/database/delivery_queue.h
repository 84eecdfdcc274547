#pragma once
// Putting items in an account's delivery queue, from which any character of the account,
// on any server sharing the database, receives them (server/database/deliveries.h gives
// them out).
#include <functional>

#include "common/items/item.h"

// Puts `qty` of the item in the delivery table for the account of the slot's player, as a
// move of goods (goods_move_keeper.h): the caller takes the items from the player when
// this answers true, and the row is written however long the database takes (kept and
// tried again while it cannot be reached). `written` runs on the loop once the move is
// over: true when the row is in, false when the database refused it (the caller gives the
// items back). False, with nothing handed in, when the player is not in the game or the
// database is not connected.
bool add_delivery(int slot, const Item& item, int qty, std::function<void(bool written)> written);
