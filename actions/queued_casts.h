#pragma once
// Casts a player queued (a weapon's spell proc, a meditation's cast), which the per-player
// timer runs, and the ammunition shot at a creature, which goes back to its shooters.
//
// PLACEHOLDERS (player_timer_placeholders.cpp): queued casts and shot ammunition are
// forgotten until the rest of the per-player timer is built.
#include <string>

class Sentient;

// Appends a cast line to the player's queue of casts.
void queue_spell_cast(int slot, const std::string& line);
// Gives the ammunition shot at the creature back to the players who shot it.
void recover_ammo(Sentient* s);
