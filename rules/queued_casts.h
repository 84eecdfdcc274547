#pragma once
// Casts a player queued (a weapon's spell proc), which the per-player timer runs a second
// later as free casts, and the ammunition shot at a creature, which goes back to its
// shooters when the creature is gone.
#include <cstddef>
#include <string>

class Sentient;

// A player's queue holds at most this many lines: the procs of a flurry of blows past it
// are dropped (each second runs at most one cast that goes off).
constexpr size_t MAX_QUEUED_CASTS = 32;

// Appends a cast line ("M spell 1 x y") to the player's queue of casts.
void queue_spell_cast(int slot, const std::string& line);
// Runs the player's queue: lines are taken off the front until one goes off; a line that
// does not go off is dropped. So at most one cast goes off a second.
void run_queued_casts(int slot);
// Gives the ammunition shot at the creature back to the players who shot it, each stack
// with an even chance; a shooter no longer in the game loses his. Null does nothing.
void recover_ammo(Sentient* s);
