#pragma once
// One in jail or held in the stocks stays on the square where the staff or the rules put
// him: no spell, ability or item aimed at him, and no script, carries him off (a pull, a
// push, a swap, a summons, a knock-back, a teleport). The staff and the rules move him by
// their own calls, which do not ask this.
#include "world/creatures/health.h"
#include "world/creatures/sentient.h"

inline bool held_in_place(Sentient& s) { return s.get_health(HN_JAILED) != 0 || s.get_health(HN_IN_STOCKS) != 0; }
