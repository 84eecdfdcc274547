#pragma once
// What the server core calls of the player actions and item use.
//
// PLACEHOLDERS (player_actions_placeholders.cpp): the player actions are not built yet.
// Until they are, items still reach the inventory, but the client is not told.
#include "common/items/item.h"

// Adds to the player's inventory (dropped on the ground when it is full) and tells the
// client.
void give_item(int slot, const Item& item, int quantity, int flag);
// Gives every item of the trade basket of `from` to the player `to`.
void give_trade_items(int from, int to, int flag);
