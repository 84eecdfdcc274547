#pragma once
// What the server core calls of the player's inventory rules.
//
// PLACEHOLDER (player_items_placeholder.cpp): the inventory rules are not built yet. Until
// they are, give_item only puts the items into the slot's item list: the client is not
// told, and nothing spills onto the ground.
#include "common/items/item.h"

// Gives the player of the slot `qty` of the item (onto the ground under him when his
// inventory is full) and tells his client, unless quiet.
void give_item(int slot, const Item& item, int qty, bool quiet);
