#pragma once
// Using an item ("U"): the request's checks, the scripts' first chance at the item, and the
// choice of the built-in behaviour (item_use_behaviours.h).
#include <string>

// A use script that handled an item sets this to say the use takes no turn; usedir clears
// it when it reads it.
extern bool gs_scripted_item_no_turn_bump;

// Handed the whole line "U <item> x y level target-flag"; 0 when the use counts as the
// player's turn (the dispatcher then takes the turn step), 1 when it was refused or had no
// effect.
int usedir(int id, const std::string& line);
