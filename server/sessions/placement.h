#pragma once
// Where a player entering the game starts. A loaded character keeps his square unless he
// was away long in a dungeon, stands somewhere he may no longer be (an instance of someone
// outside his party, a level that is gone) or on a blocked square; then he moves to the
// nearest free square a walker reaches within a few steps of it, or to a start level. On
// a start level he starts on its bind point (else its start position), or on the nearest
// free square a walker reaches from it when someone stands there (world/levels/standing_room.h).
#include <string>

// Sets the player's level and square. False (logged) when the start level cannot be
// loaded, or has no square near its start that he can stand on; the player has no place
// in the world then.
bool place_entering_player(int slot, bool new_character);
