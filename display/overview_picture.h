#pragma once
// The level overview's picture (4 x 4 pixels a cell; null until the first rebuild) and its
// pulse phase, kept beside the display object and released with its bitmaps. The
// overview draws them (map_overview.cpp).
struct BITMAP;

BITMAP* map_overview_picture();
float map_overview_phase();
void release_map_overview();
