/*
 * Looks a word up in the published list, matching whole text and exact case.
 */
#include "services/published_passwords.h"

#include <algorithm>
#include <iterator>

bool is_published_password(std::string_view word) {
  return std::any_of(std::begin(PUBLISHED_PASSWORDS), std::end(PUBLISHED_PASSWORDS),
                     [&](const char* published) { return word == published; });
}
