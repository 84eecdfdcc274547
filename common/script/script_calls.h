#pragma once
// Pieces both programs' script hosts share around a call into the scripts.
struct lua_State;

// Lua's error for calling a function that does not exist.
constexpr const char* SCRIPT_CALL_OF_NIL = "attempt to call a nil value";

// nil without a __call metamethod: a name the scripts do not define. The hosts answer a
// call of it as the engine would, without the cost of raising the error.
bool script_is_undefined(lua_State* L, int index);

// _ALERT (message): the engine's last resort for errors it cannot raise; pops the message
// and logs "lua error: %s".
int script_alert(lua_State* L);
