/*
 * Small conversions of numbers and text, each independent of the others.
 */
#include "client/utilities.h"

#include <cmath>

#include "platform/random.h"

std::string hunger_name(int hunger) {
  if (hunger >= 2000) return "Bloated";
  if (hunger >= 1300) return "Satiated";
  if (hunger < 0) return "Starving";
  if (hunger < 50) return "Weak";
  if (hunger < 150) return "Hungry";
  return "";
}

int angle_to_dir(double a) {
  // An angle of -0.78 becomes 5.50, which lies between 5.07 and 5.85 and gives direction 7.
  if (a < 0) a += 6.28;
  static const double bounds[] = {0.39, 1.17, 1.95, 2.73, 3.51, 4.29, 5.07, 5.85};
  for (int d = 1; d < 8; ++d)
    if (a >= bounds[d - 1] && a < bounds[d]) return d;
  // Sector 0 straddles the wrap: below 0.39 or from 5.85 up.
  return 0;
}

double rand_unit() { return platform::rand15() % 1000 / 1000.0; }

double round_down_tenth(double x) { return std::trunc(x * 10) / 10; }

std::string mask_text(std::string_view text) { return std::string(text.size(), '*'); }

bool chars_differ(char a, char b) { return a != b; }
