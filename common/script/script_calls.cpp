/*
 * Tests Lua stack values for plain nil and logs error messages.
 */
#include "common/script/script_calls.h"

#include <lua.hpp>

#include "common/log.h"

bool script_is_undefined(lua_State* L, int index) {
  if (!lua_isnil(L, index)) return false;
  if (!lua_getmetatable(L, index)) return true;
  // lua_getmetatable pushes only on success.
  lua_pop(L, 1);
  return false;
}

int script_alert(lua_State* L) {
  if (lua_gettop(L) == 0) return 0;
  const char* message = lua_tostring(L, -1);
  // A table or nil message logs as empty text.
  writelog("lua error: %s", message ? message : "");
  lua_pop(L, 1);
  return 0;
}
