#pragma once
// Conversions from the reals and wide sums the creature rules compute to the record's
// integer widths. A formula fed with extreme values (a script may set a stat to 1e30, a
// file may hold any number) must end at an edge value, never in undefined behaviour.
#include <algorithm>
#include <climits>
#include <cmath>

// Truncates toward zero, holding the result at the int range; NaN gives 0.
inline int trunc_to_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

inline int clamp_to_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

inline short clamp_to_short(long long v, long long lo = SHRT_MIN, long long hi = SHRT_MAX) {
  return static_cast<short>(std::clamp<long long>(v, lo, hi));
}

// a / b where b may be 0 (a divisor read from a setting or a data file): `neutral` then.
inline double safe_ratio(double a, double b, double neutral) { return b == 0 ? neutral : a / b; }
