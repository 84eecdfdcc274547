#pragma once
// The check that the dialect unit test and the dialect fuzzer both make on a translated chunk
// that Lua refuses: stock Lua stumbling on one of the dialect's operator characters means the
// translator let that operator through.
#include <string_view>

inline bool names_untranslated_operator(std::string_view lua_message) {
  for (const char* near : {"near '|'", "near '&'", "near '\\'", "near '!'", "near '~'", "near '^'"})
    if (lua_message.find(near) != std::string_view::npos) return true;
  return false;
}
