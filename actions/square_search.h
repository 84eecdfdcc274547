#pragma once
// Searching a square that holds no chest: floor traps, secret doors, corpses and barrels,
// and whatever the level's scripts hide there.
class SMap;

// (x, y) is on the level and next to the player (or his own square).
void search_square(int id, SMap& map, int x, int y, int level);
