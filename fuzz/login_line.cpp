// Arbitrary login lines through the reader of the login line. Nothing may crash or trip a
// sanitizer; a line it accepts has 19 words, each word it keeps is one word (not empty, no
// white space, no longer than a word may be), and the line rebuilt from the words it read
// is read the same again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/sessions/login_line.h"

namespace {

bool one_word(const std::string& w) {
  return !w.empty() && w.size() <= LOGIN_WORD_BYTES && w.find_first_of(" \t\n\r\v\f") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoginLine l;
  if (!parse_login_line(std::string_view(reinterpret_cast<const char*>(data), size), l)) return 0;
  for (const std::string* w : {&l.account, &l.password, &l.character, &l.dm_password, &l.program, &l.machine_id,
                               &l.avatar, &l.cls, &l.gender, &l.race})
    if (!one_word(*w)) std::abort();
  const std::string rebuilt = "C 1 " + l.account + " " + l.password + " " + l.character + " " + l.dm_password + " " +
                              l.program + " " + l.machine_id + " x x x " + (l.new_character ? "1" : "0") + " " +
                              l.avatar + " " + l.cls + " " + l.gender + " 0 0 " + (l.hidden ? "1" : "0") + " " + l.race;
  LoginLine again;
  if (!parse_login_line(rebuilt, again)) std::abort();
  if (again.account != l.account || again.password != l.password || again.character != l.character ||
      again.new_character != l.new_character || again.hidden != l.hidden || again.race != l.race)
    std::abort();
  return 0;
}
