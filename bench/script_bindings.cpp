// What a script function costs over the same call made by the server itself, on the
// bundled world's town with the world's scripts loaded and a player in the game (his
// client read now and then, so the server's sends never back up). The script's call is a
// chunk compiled once and run each time: the global lookup, the argument checks, the
// conversions and the result.
// - heal: with its statistics line and view refresh, and without.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

#include "bench/bench_server.h"
#include "rules/status_effects.h"
#include "server/script_host.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monsters.h"

namespace {

constexpr int X = 27, Y = 8;
constexpr int DRAIN_EVERY = 64;

struct BindingWorld {
  BindingWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1) || monsters.load_bases() != 0) return;
    ann = &InProcessWorld::place_player(0, "Ann", X, Y);
    ann->permanent_hp_bonus = 1000;
    init_scripts();
    ready = lua_state != nullptr && ann->get_hp_max() > 100;
  }
  ~BindingWorld() { close_scripts(); }

  // A chunk compiled once; LUA_NOREF when it does not compile.
  static int compile(const std::string& text) {
    if (luaL_loadstring(lua_state, text.c_str()) != 0) {
      lua_pop(lua_state, 1);
      return LUA_NOREF;
    }
    return luaL_ref(lua_state, LUA_REGISTRYINDEX);
  }
  // Runs a compiled chunk; its one result as a number, -1 when it failed.
  static int run(int chunk) {
    lua_rawgeti(lua_state, LUA_REGISTRYINDEX, chunk);
    if (lua_pcall(lua_state, 0, 1, 0) != 0) {
      lua_pop(lua_state, 1);
      return -1;
    }
    const int result = static_cast<int>(lua_tointeger(lua_state, -1));
    lua_pop(lua_state, 1);
    return result;
  }

  InProcessWorld world;
  BenchPlayers players;
  Player* ann = nullptr;
  bool ready = false;
};

BindingWorld& shared_world() {
  static BindingWorld w;
  return w;
}

bool world_ready(benchmark::State& state) {
  if (!shared_world().ready) state.SkipWithError("the town, the client or the scripts did not load");
  return shared_world().ready;
}

// Heals Ann by 5 from 1 hit point each time, with `heal_call` making the call; the drain of
// her client is left out of the timing.
template <class Call>
void heal_each_time(benchmark::State& state, Call heal_call) {
  if (!world_ready(state)) return;
  BindingWorld& w = shared_world();
  int64_t n = 0, healed = 0;
  for (auto _ : state) {
    w.ann->hp = 1;
    healed += heal_call();
    if (++n % DRAIN_EVERY == 0) {
      state.PauseTiming();
      w.players.drain();
      state.ResumeTiming();
    }
  }
  w.players.drain();
  if (healed != 5 * n) state.SkipWithError("a heal did not heal 5");
}

void heal_from_lua(benchmark::State& state, const char* chunk) {
  if (!world_ready(state)) return;
  const int compiled = BindingWorld::compile(chunk);
  if (compiled == LUA_NOREF) {
    state.SkipWithError("the chunk did not compile");
    return;
  }
  heal_each_time(state, [compiled] { return BindingWorld::run(compiled); });
  luaL_unref(lua_state, LUA_REGISTRYINDEX, compiled);
}

void BM_HealFromLua(benchmark::State& state) { heal_from_lua(state, "return heal(0, 5)"); }
BENCHMARK(BM_HealFromLua);
void BM_HealFromCpp(benchmark::State& state) {
  heal_each_time(state, [] { return heal(0, 5, true); });
}
BENCHMARK(BM_HealFromCpp);
void BM_HealUnsyncedFromLua(benchmark::State& state) { heal_from_lua(state, "return heal(0, 5, false)"); }
BENCHMARK(BM_HealUnsyncedFromLua);
void BM_HealUnsyncedFromCpp(benchmark::State& state) {
  heal_each_time(state, [] { return heal(0, 5, false); });
}
BENCHMARK(BM_HealUnsyncedFromCpp);

}  // namespace
