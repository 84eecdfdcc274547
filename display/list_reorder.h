#pragma once
// The moves the player made in the inventory or bank view, and the lines that report them
// to the server.
#include <string>
#include <vector>

#include "client/list_state.h"

// Consecutive moves of one item make one record "<item>@<net count>:" (+1 per move up,
// -1 per move down); the records go out in lines "J\t<partner>\t<records>", a line
// closed as soon as its records pass 900 characters.
std::vector<std::string> reorder_lines(const std::vector<InventoryMove>& moves, int partner_id);
