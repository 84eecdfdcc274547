// The cost of one script hook call on the server's frequent paths (every melee blow runs
// mob_hits or hit): a defined hook, a missing quiet hook and a missing reported hook (which
// writes a log line each time), against calling an empty C function with the same two
// arguments through the Lua C API, in the same run. Also the time the instruction limit
// takes to stop a hook that loops for ever.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lua.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/log.h"
#include "common/net/socket.h"
#include "server/script_host.h"
#include "services/script_hooks.h"

namespace {

int empty_function(lua_State*) { return 0; }

// One script host for the whole run, in a throw-away folder (the log file lives there).
class Host {
 public:
  Host() {
    char pattern[] = "/tmp/drel_bench_hooks_XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::create_directories(dir_ / "scripts");
    std::ofstream(dir_ / "scripts" / "hooks.lua") << "function hit(defender, attacker) end\n"
                                                     "function every_minute() while true do end end\n";
    std::filesystem::current_path(dir_);
    log_file_name = (dir_ / "log.txt").string();
    init_scripts();
    lua_register(lua_state, "empty_function", empty_function);
    ready_ = is_function("hit") && is_function("empty_function") && !is_function("mob_hits") &&
             !is_function("player_bumps_into_player");
  }
  ~Host() {
    close_scripts();
    if (dir_.empty()) return;
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  bool ready() const { return ready_; }

 private:
  static bool is_function(const char* name) {
    lua_getglobal(lua_state, name);
    const bool yes = lua_isfunction(lua_state, -1);
    lua_pop(lua_state, 1);
    return yes;
  }
  std::filesystem::path dir_, old_;
  bool ready_ = false;
};

// Sends the console copy of the log lines to /dev/null while it lives.
class ConsoleSilenced {
 public:
  ConsoleSilenced() : saved_(dup(STDOUT_FILENO)), null_(open("/dev/null", O_WRONLY)) {
    std::fflush(stdout);
    dup2(null_, STDOUT_FILENO);
  }
  ~ConsoleSilenced() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(null_);
  }
  ConsoleSilenced(const ConsoleSilenced&) = delete;
  ConsoleSilenced& operator=(const ConsoleSilenced&) = delete;

 private:
  int saved_, null_;
};

bool host_ready(benchmark::State& state) {
  static Host host;
  if (!host.ready()) state.SkipWithError("the script host did not load the bench's hooks");
  return host.ready();
}

void BM_EmptyCFunctionThroughLuaApi(benchmark::State& state) {
  if (!host_ready(state)) return;
  for (auto _ : state) {
    lua_getglobal(lua_state, "empty_function");
    lua_pushnumber(lua_state, 130);
    lua_pushnumber(lua_state, 2);
    benchmark::DoNotOptimize(lua_pcall(lua_state, 2, 0, 0));
  }
}
BENCHMARK(BM_EmptyCFunctionThroughLuaApi);

void BM_HookDefined(benchmark::State& state) {
  if (!host_ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(script_hit(130, 2));
}
BENCHMARK(BM_HookDefined);

void BM_HookMissingQuiet(benchmark::State& state) {
  if (!host_ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(script_player_bumps_into_player(1, 2));
}
BENCHMARK(BM_HookMissingQuiet);

// Each call writes "lua script crashed ..." to the log file and the console; the console
// copy goes to /dev/null while the bench runs.
void BM_HookMissingReported(benchmark::State& state) {
  if (!host_ready(state)) return;
  ConsoleSilenced quiet;
  for (auto _ : state) benchmark::DoNotOptimize(script_mob_hits(130, 2));
}
BENCHMARK(BM_HookMissingReported);

// How long one endless loop holds the server before the instruction limit stops it.
void BM_RunawayHookStopped(benchmark::State& state) {
  if (!host_ready(state)) return;
  ConsoleSilenced quiet;
  for (auto _ : state) {
    if (script_every_minute() != 1) state.SkipWithError("the endless loop was not stopped");
  }
}
BENCHMARK(BM_RunawayHookStopped)->Unit(benchmark::kMillisecond);

}  // namespace
