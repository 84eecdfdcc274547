#pragma once
// Picking items up from the ground: the top item of a square ("g"), a chosen item of a
// pile ("h"), everything around the player ("G"), and who may take what.
#include <string>

#include "common/items/item.h"
#include "world/levels/map_item.h"

// "g x y level list": with list 0 (or a pile of fewer than two items) picks the top item
// up; else lists what the player may take there ("u:" entries, then "U @ level 100 x y").
void pick_up_items(int id, const std::string& line);
// pick_up_item for "g x y level quiet"; true when something was picked up.
bool pick_up_at(int id, int x, int y, int level, bool quiet);
// The single pick-up on the player's own square or a neighbour; with quiet, the whole pile
// (no messages for what is refused). True when at least one item was picked up.
bool pick_up_item(int id, const std::string& line);
// "h x y level item": takes that item from the pile on a square within one of the player.
void take_item(int id, const std::string& line);
// True when the player may not take the item lying at (x, y) with this owner. Messages
// unless quiet (the one about rights also unless quiet_rights).
bool cannot_pick_up(int id, int x, int y, int level, const Item& item, const std::string& owner, bool quiet_rights,
                    bool quiet);
