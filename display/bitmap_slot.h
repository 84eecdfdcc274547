#pragma once
// A bitmap member of the display object takes a new bitmap; the old one is destroyed.
#include "display/allegro_api.h"

inline void replace_bitmap(BITMAP*& slot, BITMAP* fresh) {
  if (slot) destroy_bitmap(slot);
  slot = fresh;
}
