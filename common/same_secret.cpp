#include "common/same_secret.h"

#include <cstddef>

bool same_secret(std::string_view a, std::string_view b) {
  // Walk the longer text whole and fold every difference in, the length included, so
  // that neither an early mismatch nor a short guess returns sooner.
  const size_t n = a.size() > b.size() ? a.size() : b.size();
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned>(ca ^ cb);
  }
  return diff == 0;
}
