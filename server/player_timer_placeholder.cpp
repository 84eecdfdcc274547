// PLACEHOLDER until the per-player timer exists (see player_timer.h).
#include "server/player_timer.h"

void plyr_timer() {}
