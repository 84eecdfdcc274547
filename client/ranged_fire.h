#pragma once
// Shooting the wielded ranged weapon at the current target.
#include <string>

#include "common/items/item.h"

// Shoots at the current target (chosen anew when it is gone); `bound_weapon` tells the
// server the weapon was readied from a hotkey for this shot. True when the shot went out.
bool fire_missile(bool bound_weapon);

// What a shot of the weapon sounds like: its own sample ("sound/w%x.wav" by base code,
// for base codes below 80) or, when that cannot be played, a sound kind by the weapon's
// type; both at the effects' volume. Answers what it asked for.
struct FiringSound {
  std::string sample;  // "" when the kind played
  int kind = -1;
  int volume = 0;
};
FiringSound play_firing_sound(const Item& weapon);
