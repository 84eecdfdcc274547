/*
 * Prepares the shared Lua state, runs the script files in it and later calls the hooks they
 * define. Setup opens the libraries and the client interface before any script runs, since scripts
 * may use them while loading. A hook call pushes the function, then its arguments, then hands both
 * to run_script, which clears them from the stack whatever the outcome. Without a Lua state,
 * loading and hook calls do nothing.
 */
#include "client/client_scripts.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/program_state.h"
#include "client/ui.h"
#include "common/log.h"
#include "common/script/script_calls.h"
#include "common/script/script_loader.h"
#include "platform/directory.h"

namespace {

constexpr const char* SCRIPT_FOLDER = "clientscripts";
constexpr const char* MODULE_PATH = "clientscripts/?.lua";

std::string hook_name;

// require finds the client's own modules; Lua 5.1 reads package.path, and LUA_PATH is set
// as well for the scripts that read it.
void set_module_path(lua_State* L) {
  lua_pushstring(L, MODULE_PATH);
  lua_setglobal(L, "LUA_PATH");
  lua_getglobal(L, "package");
  if (lua_istable(L, -1)) {
    // With the value pushed on top, the package table sits at -2, where lua_setfield expects it.
    lua_pushstring(L, MODULE_PATH);
    lua_setfield(L, -2, "path");
  }
  lua_pop(L, 1);
}

void report_load_failure(lua_State* L) {
  // An error value may be a table or nil, for which lua_tostring gives null, and that must not
  // reach %s.
  const char* error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error with no message)";
  std::fprintf(stderr, "status=%d, %s\n", 1, error);
  lua_pop(L, 1);
}

}  // namespace

int load_client_scripts() {
  lua_State* L = lua_state;
  if (!L) return 0;
  int failures = 0;
  for (const std::string& name : platform::list_directory(SCRIPT_FOLDER)) {
    if (name.find(".lua") == std::string::npos) continue;
    const std::string path = std::string(SCRIPT_FOLDER) + "/" + name;
    // A file that fails to compile is not run; either failure is counted and the remaining files
    // still load.
    if (script_load_file(L, path.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      report_load_failure(L);
      ++failures;
    }
  }
  return failures;
}

int setup_client_scripts() {
  lua_State* L = lua_state;
  if (!L) return 0;
  lua_register(L, "_ALERT", script_alert);
  luaL_openlibs(L);
  script_open_dialect(L);
  client_script_interface.open(L);
  // Must follow luaL_openlibs, which creates the package table, and precede loading, as scripts
  // may call require at once.
  set_module_path(L);
  return load_client_scripts();
}

void reload_client_scripts() {
  const int failed = load_client_scripts();
  if (failed > 0) {
    display().msg("%d scripts failed to load!", failed);
  } else {
    display().msg("Scripts reloaded.");
  }
}

void push_script_function(lua_State* L, const char* name) {
  hook_name = name;  // reuses the string's buffer: no allocation on the frequent path
  lua_getglobal(L, name);
}

bool run_script(int nargs, int nresults, bool quiet) {
  TraceScope trace("run_script");
  lua_State* L = lua_state;
  if (!L) return true;
  // The function lies below its arguments: with three arguments it is at -4, and it is popped
  // together with them.
  if (script_is_undefined(L, -(nargs + 1))) {
    // What the protected call would report, without the cost of raising the error.
    lua_pop(L, nargs + 1);
    if (!quiet) writelog("lua script crashed [%s][func=%s]", SCRIPT_CALL_OF_NIL, hook_name.c_str());
    return true;
  }
  // On success nresults values stay on the stack for the caller to pop; after a failure none do,
  // so callers wanting results must check the return value first.
  if (lua_pcall(L, nargs, nresults, 0) == 0) return false;
  const char* error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
  if (!(quiet && std::strcmp(error, SCRIPT_CALL_OF_NIL) == 0))
    writelog("lua script crashed [%s][func=%s]", error, hook_name.c_str());
  lua_pop(L, 1);
  return true;
}

void call_auxbox() {
  // Checked before pushing, because push_script_function uses the state without a test of its own.
  if (!lua_state) return;
  push_script_function(lua_state, "auxbox");
  run_script(0, 0, true);
}

void call_auxbox_keypressed(int key, int character, int scancode) {
  if (!lua_state) return;
  push_script_function(lua_state, "auxbox_keypressed");
  lua_pushnumber(lua_state, key);
  lua_pushnumber(lua_state, character);
  lua_pushnumber(lua_state, scancode);
  run_script(3, 0, true);
}
