#pragma once
// The pens the visual effects hand to the graphics library's line routine.
#include "display/allegro_api.h"

namespace effect_pens {

// The pixel and its four orthogonal neighbours.
void plus(BITMAP* bitmap, int x, int y, int colour);
// The pixel on every call, its four neighbours every cell_px / 4 calls; a call with no
// bitmap starts the count again (before each line).
void dotted(BITMAP* bitmap, int x, int y, int colour);

}  // namespace effect_pens
