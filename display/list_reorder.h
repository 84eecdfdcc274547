#pragma once
// The moves the player made in the inventory or bank view, and the lines that report them
// to the server.
#include <string>
#include <vector>

#include "common/items/item.h"

struct ListMove {
  Item item;
  bool up = true;  // one row up; false: one row down
};

// Consecutive moves of one item make one record "<item>@<net count>:" (+1 per move up,
// -1 per move down); the records go out in lines "J\t<partner>\t<records>", a line
// closed as soon as its records pass 900 characters.
std::vector<std::string> reorder_lines(const std::vector<ListMove>& moves, int partner_id);

// The shift-moves the list made in the inventory and bank views, in order (the list's
// selection appends them); the view's end applies and reports them, and empties it.
extern std::vector<ListMove> pending_list_moves;
