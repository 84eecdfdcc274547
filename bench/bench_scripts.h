#pragma once
// What the benches that run the world's scripts share: whether the loaded scripts define
// a global function of that name.
#include <lua.hpp>

#include "server/script_host.h"

inline bool script_function_defined(const char* name) {
  if (!lua_state) return false;
  lua_getglobal(lua_state, name);
  const bool yes = lua_isfunction(lua_state, -1);
  lua_pop(lua_state, 1);
  return yes;
}
