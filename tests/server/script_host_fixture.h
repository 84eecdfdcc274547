#pragma once
// A script host of its own for each test: a temporary working folder with a "scripts"
// folder the test fills, then a fresh lua_state prepared by init_scripts. The state is
// closed and the world's seams emptied again afterwards, and every global the tests
// touch (configuration, log file, working folder, player slots) is put back.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <string>

#include "common/log.h"
#include "server/script_host.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"
#include "tests/creatures/saved_players.h"
#include "world/creatures/creature_scripts.h"

// Runs a chunk on the script host's state; its one result as text (tostring), or
// "error: " + the message.
inline std::string run_lua_chunk(const std::string& chunk) {
  lua_State* L = lua_state;
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    const std::string error = std::string("error: ") + lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
  }
  lua_getglobal(L, "tostring");
  lua_insert(L, -2);
  lua_call(L, 1, 1);
  const std::string text = lua_tostring(L, -1);
  lua_pop(L, 1);
  return text;
}

// The results of the expressions (a call's several results too), each through tostring
// and joined by ","; or "error: " + the message.
inline std::string lua_results(const std::string& expressions) {
  return run_lua_chunk("local r = {" + expressions + "} for i = 1, table.maxn(r) do r[i] = tostring(r[i]) end " +
                       "return table.concat(r, ',')");
}

// Closes whatever script state a test opened, even when the test stops half way.
class ScriptStateGuard {
 public:
  ScriptStateGuard() { EXPECT_EQ(nullptr, lua_state) << "an earlier test left its script state open"; }
  ~ScriptStateGuard() { close_scripts(); }
  ScriptStateGuard(const ScriptStateGuard&) = delete;
  ScriptStateGuard& operator=(const ScriptStateGuard&) = delete;
};

class ScriptHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.file("scripts"));
    log_file_name = dir_.file("log.txt");
    server_config.clear();
  }

  // Writes a script file below the working folder.
  void script(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir_.file(path)).parent_path());
    spit(dir_.file(path), text);
  }
  // Prepares the host as start-up does.
  void start() { init_scripts(); }
  // Runs a chunk on the host's state; its one result as text, or "error: " + message.
  std::string lua(const std::string& chunk) { return run_lua_chunk(chunk); }
  std::string log_text() const { return slurp(dir_.file("log.txt")); }
  void clear_log() const { spit(dir_.file("log.txt"), ""); }
  bool logged(const std::string& part) const { return log_text().find(part) != std::string::npos; }

  SavedGlobals saved_;
  SavedPlayers players_;
  TempDir dir_{true};
  ScriptStateGuard state_;
};
