/*
 * Chooses by the stored field's prefix whether the typed password is compared as it stands or
 * hashed first; both ways end in same_secret.
 */
#include "server/sessions/passwords.h"

#include <crypt.h>

#include <memory>

bool is_password_hash(std::string_view stored) {
  return stored.substr(0, 3) == "$6$" || stored.substr(0, 3) == "$y$";
}

bool password_matches(std::string_view stored, const std::string& typed) {
  if (stored.empty()) return false;
  if (!is_password_hash(stored)) return same_secret(stored, typed);
  // The hashing state is large (32 KiB): kept off the stack.
  auto data = std::make_unique<crypt_data>();
  // The whole stored hash serves as the setting, because crypt_rn reads the method and salt from
  // its front.
  const std::string setting(stored);
  const char* hashed = crypt_rn(typed.c_str(), setting.c_str(), data.get(), sizeof(crypt_data));
  return hashed && same_secret(stored, hashed);
}
