// Reading the one result of a hook that ran: each reader pops it.
#include <lua.hpp>

#include <string>

#include "common/script/script_loader.h"
#include "services/script_state.h"

int script_result_int() {
  // lua_tonumber gives 0 for what is neither a number nor a numeric text. Truncated toward
  // zero and taken modulo 2^32 as the dialect does, so an item code 0xf0000001 keeps its bits.
  const int value = script_to_int32(lua_tonumber(lua_state, -1));
  lua_pop(lua_state, 1);
  return value;
}

std::string script_result_string() {
  std::string text;
  const int type = lua_type(lua_state, -1);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    size_t len = 0;
    const char* s = lua_tolstring(lua_state, -1, &len);
    text.assign(s, len);
  }
  lua_pop(lua_state, 1);
  return text;
}

Item script_result_item() { return Item(script_result_int()); }
