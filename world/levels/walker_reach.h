#pragma once
// The squares a walker reaches from a square by his own steps: where a move the server
// forces on a player gives way when the square it names is taken, and what makes up a
// closed room such as the jail's cell. Walls, water, furnishing, a closed door and a raised
// barrier stop him; other creatures do not, since they only stand in the way for now.
#include <vector>

#include "common/utils.h"

class SMap;

// How many steps from the square it names a forced move may give way.
constexpr int GIVE_WAY_STEPS = 3;

// The squares of the level a walker reaches from (x, y) in one to `steps` steps (a step
// goes to any of the eight neighbours, as a player's own steps do), (x, y) itself not
// among them: the nearer first, and among squares as near, ring by ring around (x, y) and
// row by row from the north-west. None when (x, y) is off the level.
std::vector<Point> squares_within_steps(const SMap& map, int x, int y, int steps);
