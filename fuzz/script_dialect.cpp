// Arbitrary script text: through the dialect translator and, when it is accepted, through
// Lua's own compiler (nothing is run). Nothing may crash or trip a sanitizer, a translation
// keeps every line, and no dialect operator reaches Lua untranslated.
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/script/dialect.h"
#include "tests/common/script/untranslated_operator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::string out, error;
  if (!translate_dialect(source, "=fuzz", out, error)) {
    if (error.rfind("fuzz:", 0) != 0) std::abort();
    return 0;
  }
  if (std::count(source.begin(), source.end(), '\n') != std::count(out.begin(), out.end(), '\n')) std::abort();
  static lua_State* L = luaL_newstate();
  if (luaL_loadbuffer(L, out.data(), out.size(), "=fuzz") != 0) {
    if (names_untranslated_operator(lua_tostring(L, -1))) std::abort();
  }
  lua_settop(L, 0);
  return 0;
}
