#pragma once
// Where a player entering the game starts. A loaded character keeps his square unless he
// was away long in a dungeon, stands somewhere he may no longer be (an instance of someone
// outside his party, a level that is gone) or on a blocked square; then he moves to a free
// square nearby or to a start level. A new character starts on the start level.
#include <string>

// Sets the player's level and square. False (logged) when the start level cannot be
// loaded; the player has no place in the world then.
bool place_entering_player(int slot, bool new_character);
