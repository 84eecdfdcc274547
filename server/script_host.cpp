// The script state: its set-up, the loading of the script folders and the two functions the
// host registers itself.
#include "server/script_host.h"

#include <lua.hpp>

#include <string>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "common/script/script_calls.h"
#include "common/script/script_loader.h"
#include "platform/directory.h"
#include "scriptapi/script_api.h"
#include "server/server_api.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/sentient.h"


namespace {

// The Lua functions below raise errors only before they make any C++ object: Lua's errors
// are long jumps, which skip destructors.

// get_hp_and_mana (id): hit points, their maximum, mana and its maximum of the creature;
// nothing when no creature has the id.
int get_hp_and_mana(lua_State* L) {
  Sentient* s = get_sent_ptr(script_to_int32(luaL_checknumber(L, 1)));
  if (!s) return 0;
  lua_pushnumber(L, s->hp);
  lua_pushnumber(L, s->get_hp_max());
  lua_pushnumber(L, s->mana);
  lua_pushnumber(L, s->get_mana_max());
  return 4;
}

// get_xyz (id): the creature's x, y and level; nothing when no creature has the id.
int get_xyz(lua_State* L) {
  Sentient* s = get_sent_ptr(script_to_int32(luaL_checknumber(L, 1)));
  if (!s) return 0;
  lua_pushnumber(L, s->x);
  lua_pushnumber(L, s->y);
  lua_pushnumber(L, s->map_level);
  return 3;
}

// require looks in the script folders and in "scripts/includes", which is not loaded at start.
// Lua 5.1 reads package.path; LUA_PATH is set as well for the scripts that read it.
void set_module_path(lua_State* L, const std::string& second_folder) {
  std::string path = "scripts/?.lua;";
  if (!second_folder.empty()) path += second_folder + "/?.lua;";
  path += "scripts/includes/?.lua";
  lua_pushlstring(L, path.data(), path.size());
  lua_setglobal(L, "LUA_PATH");
  lua_getglobal(L, "package");
  if (lua_istable(L, -1)) {
    lua_pushlstring(L, path.data(), path.size());
    lua_setfield(L, -2, "path");
  }
  lua_pop(L, 1);
}

bool is_script_file_name(const std::string& name) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0;
}

// Loads and runs every script of the folder, in name order; the number that failed.
int load_folder(lua_State* L, const std::string& folder) {
  writelog("Loading scripts in %s ...", folder.c_str());
  const std::vector<std::string> names = platform::list_directory(folder);
  if (names.empty()) {
    writelog("%s directory not found. No scripts loaded.", folder.c_str());
    return 0;
  }
  int failures = 0;
  for (const std::string& name : names) {
    if (!is_script_file_name(name)) continue;
    const std::string path = folder + "/" + name;
    if (script_load_file(L, path.c_str()) != 0 || script_pcall(L, 0, 0) != 0) {
      const char* error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error with no message)";
      writelog("status=%d, %s\n", 1, error);
      lua_pop(L, 1);
      writelog("problem opening %s ...", path.c_str());
      ++failures;
    }
  }
  return failures;
}

}  // namespace

int load_scripts() {
  int failures = load_folder(lua_state, "scripts");
  const std::string second = server_config.get("scripts2");
  if (!second.empty()) failures += load_folder(lua_state, second);
  return failures;
}

void init_scripts() {
  if (!lua_state) lua_state = luaL_newstate();
  if (!lua_state) {
    writelog("cannot make the script state: no scripts loaded");
    return;
  }
  lua_State* L = lua_state;
  lua_register(L, "_ALERT", script_alert);
  luaL_openlibs(L);
  script_open_dialect(L);
  lua_register(L, "get_hp_and_mana", get_hp_and_mana);
  lua_register(L, "get_xyz", get_xyz);
  set_module_path(L, server_config.get("scripts2"));
  drel_script_api_open(L);
  tolua_drel_server_api_open(L);
  // Scripts may reach the creature code already while they load.
  install_script_callers();
  install_level_script_callers();
  writelog("load scripts rc=%d", load_scripts());
}

void close_scripts() {
  remove_script_callers();
  remove_level_script_callers();
  if (lua_state) lua_close(lua_state);
  lua_state = nullptr;
}
