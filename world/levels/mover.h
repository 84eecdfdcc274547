#pragma once
// How a creature gets over the ground, asked whenever a square is tested for it: an
// aquatic creature keeps to wet squares, a flier crosses water and the void, a mountain
// walker passes mountains. A plain walker is none of these.
#include "common/flag_set.h"

enum class Mover : unsigned char { walker = 0, aquatic = 1, flier = 2, mountain_walker = 4 };
constexpr bool is_flag_set(Mover) { return true; }

// The mover of a creature from its three traits (a monster's record, a kind's data).
constexpr Mover mover_of(bool aquatic, bool flying, bool mountain_walk) {
  return flag_if(aquatic, Mover::aquatic) | flag_if(flying, Mover::flier) |
         flag_if(mountain_walk, Mover::mountain_walker);
}
