#pragma once
// A script state for tests: standard libraries and the dialect, and a runner that reports a
// chunk's results (or its error) as one text.
#include <lua.hpp>

#include <string>

#include "common/script/script_loader.h"

class ScriptRunner {
 public:
  ScriptRunner() : L(luaL_newstate()) {
    luaL_openlibs(L);
    script_open_dialect(L);
  }
  ~ScriptRunner() { lua_close(L); }
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // The chunk's results, each through tostring and joined by ","; or "error: " + message.
  std::string run(const std::string& chunk) {
    lua_settop(L, 0);
    if (script_load_buffer(L, chunk.data(), chunk.size(), "=t") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      std::string msg = std::string("error: ") + lua_tostring(L, -1);
      lua_settop(L, 0);
      return msg;
    }
    std::string out;
    for (int i = 1; i <= lua_gettop(L); ++i) {
      lua_getglobal(L, "tostring");
      lua_pushvalue(L, i);
      lua_call(L, 1, 1);
      if (i > 1) out += ",";
      out += lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    lua_settop(L, 0);
    return out;
  }
  std::string eval(const std::string& expr) { return run("return " + expr); }

  lua_State* const L;
};
