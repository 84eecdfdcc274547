#pragma once
// The one check of a cell the server names: every position read from a server's line
// (a party member, an object in view, a being's move, the player's own place) passes it
// before the client computes with it, so that no far-off number can overflow what the
// display, the targeting or the map views compute from it.
#include "world/levels/cmap.h"

// A cell of a level: 0 .. MAX_MAP_SIZE - 1 each way, the largest level there is.
inline bool on_level_grid(int x, int y) { return x >= 0 && x < MAX_MAP_SIZE && y >= 0 && y < MAX_MAP_SIZE; }
