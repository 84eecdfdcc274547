#pragma once
// The one way every hook wrapper calls its script function: push the function, push the
// arguments in order, run, and read the result only when the run succeeded. Arguments go
// straight onto the stack; no text is built for them.
#include <lua.hpp>
#include <tolua++.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "services/script_state.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

inline void push_hook_arg(lua_State* L, int v) { lua_pushnumber(L, v); }
inline void push_hook_arg(lua_State* L, float v) { lua_pushnumber(L, v); }
inline void push_hook_arg(lua_State* L, bool v) { lua_pushboolean(L, v); }
inline void push_hook_arg(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
// Objects are the server's own, under the script type name the hook gives: the script can
// change them, and nothing is copied or handed over. A null pointer arrives as nil.
inline void push_hook_arg(lua_State* L, Item* v) { tolua_pushusertype(L, v, "Item"); }
inline void push_hook_arg(lua_State* L, Sentient* v) { tolua_pushusertype(L, v, "Sentient"); }
inline void push_hook_arg(lua_State* L, Player* v) { tolua_pushusertype(L, v, "Player"); }
inline void push_hook_arg(lua_State* L, Monster* v) { tolua_pushusertype(L, v, "Monster"); }
// A list of texts: a new table with the keys 1..n.
inline void push_hook_arg(lua_State* L, const std::vector<std::string>& list) {
  lua_createtable(L, static_cast<int>(list.size()), 0);
  for (size_t i = 0; i < list.size(); ++i) {
    lua_pushlstring(L, list[i].data(), list[i].size());
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
}

// Pushes the function and the arguments and runs it. Without a script state (a program or
// test that loaded none) the call fails silently.
template <class... Args>
ScriptRun call_hook(const char* name, int nresults, bool quiet, const Args&... args) {
  lua_State* L = lua_state;
  if (!L || !lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 2)) return ScriptRun::Failed;
  push_script_function(L, name);
  (push_hook_arg(L, args), ...);
  return run_script_checked(static_cast<int>(sizeof...(Args)), nresults, quiet);
}

// The hook's status: 0 ran, 1 failed.
template <class... Args>
int hook_status(const char* name, bool quiet, const Args&... args) {
  return call_hook(name, 0, quiet, args...) == ScriptRun::Ran ? 0 : 1;
}

// 1 when the function ran, 0 when it failed (the item and square hooks).
template <class... Args>
int hook_ran(const char* name, bool quiet, const Args&... args) {
  return call_hook(name, 0, quiet, args...) == ScriptRun::Ran ? 1 : 0;
}

// The number the function returns; `failed` when the run failed.
template <class... Args>
int hook_number(const char* name, bool quiet, int failed, const Args&... args) {
  return call_hook(name, 1, quiet, args...) == ScriptRun::Ran ? script_result_int() : failed;
}

// True when the function returns a number other than 0; false when the run failed.
template <class... Args>
bool hook_flag(const char* name, bool quiet, const Args&... args) {
  return hook_number(name, quiet, 0, args...) != 0;
}

// The text the function returns; "" when the run failed.
template <class... Args>
std::string hook_text(const char* name, bool quiet, const Args&... args) {
  return call_hook(name, 1, quiet, args...) == ScriptRun::Ran ? script_result_string() : std::string();
}

// The Item of the code the function returns; the Item of code 0 when the run failed.
template <class... Args>
Item hook_item(const char* name, bool quiet, const Args&... args) {
  return call_hook(name, 1, quiet, args...) == ScriptRun::Ran ? script_result_item() : Item();
}

// The name of a hook that carries a number: the prefix, then the number with at least three
// digits, decimal ("load_map_007") or lower-case hexadecimal ("use_01f"). Built on the stack.
struct HookName {
  enum Base { DEC, HEX };
  HookName(const char* prefix, int number, Base base) {
    if (base == HEX) {
      std::snprintf(text, sizeof text, "%s%03x", prefix, static_cast<unsigned>(number));
    } else {
      std::snprintf(text, sizeof text, "%s%03d", prefix, number);
    }
  }
  char text[64];
};

// Quiet flags of the hook table: a missing function is silent, or reported as a crash.
constexpr bool SILENT = true;
constexpr bool REPORTED = false;
