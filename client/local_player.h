#pragma once
// The client's picture of its own player and of the level it stands on.
#include "world/creatures/player.h"
#include "world/levels/cmap.h"

extern Player me;
extern CMap cmap;  // the current level
