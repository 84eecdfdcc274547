// What the server's start-up pays to open its script interface: a fresh state with the
// engine's standard libraries alone (the baseline), and the same with every registration
// of the interface and of the server's layers above it, as the script host opens them.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "scriptapi/script_api.h"
#include "server/server_api.h"

namespace {

void BM_OpenStandardLibraries(benchmark::State& state) {
  for (auto _ : state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_close(L);
  }
}
BENCHMARK(BM_OpenStandardLibraries);

void BM_OpenWholeInterface(benchmark::State& state) {
  for (auto _ : state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    drel_script_api_open(L);
    tolua_drel_server_api_open(L);
    lua_close(L);
  }
}
BENCHMARK(BM_OpenWholeInterface);

}  // namespace
