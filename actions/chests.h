#pragma once
// The chest request "S": inspecting, disarming and opening a chest, or searching the
// square. What a chest is and how it opens are rules (rules/chest_opening.h).
#include <string>

// "S x y mode" on the player's own square or a neighbour: mode 0 inspects the chest there
// (then disarms or opens it) or searches the square; any other mode opens the chest.
void open_chest(const std::string& line, int id);
