/*
 * Bundles a player with his coordinates and his loaded level, possibly null.
 */
#include "social/dm_square.h"

#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

DmSquare dm_square(Player& p) { return DmSquare{p, get_loaded_map(p.map_level), p.x, p.y, p.map_level}; }
