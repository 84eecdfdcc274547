#pragma once
// Where the server puts a player on a level: a square whose ground a walker stands on,
// with no closed door, raised barrier or trapdoor, that no other creature holds, found
// from the square it meant for him by a walker's own steps (walker_reach.h), so that it
// never lies beyond a wall or a closed door.
#include <optional>

#include "common/utils.h"

class Player;
class SMap;

// Another creature stands on the square: a monster, or a player other than `p` (or the
// creature he possesses). A dead player's ghost holds no square: the telefrag of a recall
// lands on its victim.
bool taken_by_another(const SMap& map, const Player& p, int x, int y);

// The square free for `p` that a walker reaches from (x, y) in the fewest of 1 to `steps`
// steps (in walker_reach.h's order); nothing when none is.
std::optional<Point> nearest_free_square(const SMap& map, const Player& p, int x, int y, int steps);

// The square `p` stands on when the server means (x, y) of the level for him: (x, y) when
// it is free; else the nearest free square a walker reaches from it, however far; else,
// every such square taken, (x, y) or the nearest of them whose ground he can stand on,
// shared with whoever holds it. Nothing when neither (x, y) nor any square a walker
// reaches from it is ground he can stand on.
std::optional<Point> standing_square(const SMap& map, const Player& p, int x, int y);
