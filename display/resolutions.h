#pragma once
// The screen resolutions the client offers.
#include <vector>

struct Resolution {
  int w, h;
};
constexpr int RESOLUTION_COUNT = 16;
extern const Resolution resolution_table[RESOLUTION_COUNT];

// The rows of the table offered on a desktop of dw x dh: every row when the desktop size
// is not known (0); otherwise the sizes smaller than the desktop with a width divisible by
// 4, and the desktop's own width at heights up to the desktop's.
std::vector<int> offered_resolutions(int dw, int dh);
