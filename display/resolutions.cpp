/*
 * Holds the table of screen sizes and picks the rows that fit a desktop, returned as indices in
 * table order.
 */
#include "display/resolutions.h"

const Resolution resolution_table[RESOLUTION_COUNT] = {
    {800, 600},   {1024, 768},  {1100, 680},  {1152, 768},  {1152, 864},  {1280, 768},
    {1280, 800},  {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},
    {1600, 1024}, {1680, 1050}, {1920, 1040}, {1920, 1080}};

std::vector<int> offered_resolutions(int dw, int dh) {
  std::vector<int> rows;
  for (int i = 0; i < RESOLUTION_COUNT; ++i) {
    const Resolution& r = resolution_table[i];
    const bool known = dw > 0 && dh > 0;
    // On a 1920 x 1080 desktop 1366 x 768 drops out, as 1366 is not divisible by 4; a 1366 x 768
    // desktop keeps it through the equal-width case.
    if (!known || (r.w < dw && r.w % 4 == 0 && r.h < dh) || (r.w == dw && r.h <= dh)) rows.push_back(i);
  }
  return rows;
}
