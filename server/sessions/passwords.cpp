#include "server/sessions/passwords.h"

#include <crypt.h>

#include <memory>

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

bool is_password_hash(std::string_view stored) {
  return stored.substr(0, 3) == "$6$" || stored.substr(0, 3) == "$y$";
}

bool password_matches(std::string_view stored, const std::string& typed) {
  if (!is_password_hash(stored)) return same_secret(stored, typed);
  // The hashing state is large (32 KiB): kept off the stack.
  auto data = std::make_unique<crypt_data>();
  const std::string setting(stored);
  const char* hashed = crypt_rn(typed.c_str(), setting.c_str(), data.get(), sizeof(crypt_data));
  return hashed && same_secret(stored, hashed);
}
