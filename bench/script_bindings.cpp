// What a script function costs over the same call made by the server itself, on the
// bundled world's town with the world's scripts loaded and a player in the game (his
// client read now and then, so the server's sends never back up). The script's call is a
// chunk compiled once and run each time: the global lookup, the argument checks, the
// conversions and the result.
// - heal: with its statistics line and view refresh, and without;
// - spell_harm: the bundled harm's roll, as an ordinary cast, on a rat beside the player.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

#include "bench/bench_server.h"
#include "rules/damage_spells.h"
#include "rules/status_effects.h"
#include "server/script_host.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int X = 27, Y = 8;
constexpr int RAT = 0x210;
constexpr int HUGE_HP = 100000000;
constexpr const char* HARM_PARAMS = "2d8 + intelligence /5";
constexpr int DRAIN_EVERY = 64;

struct BindingWorld {
  BindingWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1) || monsters.load_bases() != 0) return;
    ann = &InProcessWorld::place_player(0, "Ann", X, Y);
    ann->permanent_hp_bonus = 1000;
    init_scripts();
    rat = spawn_monster(RAT, X + 1, Y, InProcessWorld::TOWN, true);
    if (!lua_state || !rat) return;
    // The script's caster and target, looked up once as a script holds them.
    const std::string setup = "caster = get_player_ptr(0) target = get_monster_ptr(" + std::to_string(rat->id) + ")";
    ready = luaL_dostring(lua_state, setup.c_str()) == 0 && ann->get_hp_max() > 100;
  }
  ~BindingWorld() { close_scripts(); }

  InProcessWorld world;
  BenchPlayers players;
  Player* ann = nullptr;
  Monster* rat = nullptr;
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

// A chunk compiled once, run as a call: its one result as a number, -1 when it failed.
class Chunk {
 public:
  explicit Chunk(const std::string& text) {
    if (!shared_world().ready) return;
    if (luaL_loadstring(lua_state, text.c_str()) != 0)
      lua_pop(lua_state, 1);
    else
      ref_ = luaL_ref(lua_state, LUA_REGISTRYINDEX);
  }
  ~Chunk() {
    if (ref_ != LUA_NOREF) luaL_unref(lua_state, LUA_REGISTRYINDEX, ref_);
  }
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;
  bool compiled() const { return ref_ != LUA_NOREF; }
  int operator()() const {
    lua_rawgeti(lua_state, LUA_REGISTRYINDEX, ref_);
    if (lua_pcall(lua_state, 0, 1, 0) != 0) {
      lua_pop(lua_state, 1);
      return -1;
    }
    const int result = static_cast<int>(lua_tointeger(lua_state, -1));
    lua_pop(lua_state, 1);
    return result;
  }

 private:
  int ref_ = LUA_NOREF;
};

// `call` once per iteration, after `reset`; the drain of the client is left out of the
// timing. The sum of what the calls answered, or -1 when nothing could run.
template <class Reset, class Call>
int64_t each_time(benchmark::State& state, Reset reset, const Call& call) {
  if (!world_ready(state)) return -1;
  BindingWorld& w = shared_world();
  int64_t n = 0, sum = 0;
  for (auto _ : state) {
    reset(w);
    sum += call();
    if (++n % DRAIN_EVERY == 0) {
      state.PauseTiming();
      w.players.drain();
      state.ResumeTiming();
    }
  }
  w.players.drain();
  return sum;
}
template <class Reset>
int64_t each_time(benchmark::State& state, Reset reset, const Chunk& chunk) {
  if (!chunk.compiled()) {
    state.SkipWithError("the world did not load or the chunk did not compile");
    return -1;
  }
  return each_time<Reset, Chunk>(state, reset, chunk);
}

// Heals Ann by 5 from 1 hit point each time.
template <class Call>
void heal_each_time(benchmark::State& state, const Call& call) {
  const int64_t healed = each_time(state, [](BindingWorld& w) { w.ann->hp = 1; }, call);
  if (healed >= 0 && healed != 5 * static_cast<int64_t>(state.iterations()))
    state.SkipWithError("a heal did not heal 5");
}

void BM_HealFromLua(benchmark::State& state) { heal_each_time(state, Chunk("return heal(0, 5)")); }
BENCHMARK(BM_HealFromLua);
void BM_HealFromCpp(benchmark::State& state) {
  heal_each_time(state, [] { return heal(0, 5, true); });
}
BENCHMARK(BM_HealFromCpp);
void BM_HealUnsyncedFromLua(benchmark::State& state) { heal_each_time(state, Chunk("return heal(0, 5, false)")); }
BENCHMARK(BM_HealUnsyncedFromLua);
void BM_HealUnsyncedFromCpp(benchmark::State& state) {
  heal_each_time(state, [] { return heal(0, 5, false); });
}
BENCHMARK(BM_HealUnsyncedFromCpp);

// Harms the rat each time, its hit points put back; the calls answer 1 when refused.
template <class Call>
void harm_each_time(benchmark::State& state, const Call& call) {
  const int64_t refused = each_time(state, [](BindingWorld& w) { w.rat->hp = HUGE_HP; }, call);
  if (refused > 0 || (refused == 0 && shared_world().rat->hp == HUGE_HP)) state.SkipWithError("a harm did not go off");
}

void BM_HarmFromLua(benchmark::State& state) {
  harm_each_time(state, Chunk("return spell_harm('harm', caster, target, false, " + std::to_string(X + 1) + ", " +
                              std::to_string(Y) + ", '" + HARM_PARAMS + "') and 1 or 0"));
}
BENCHMARK(BM_HarmFromLua);
void BM_HarmFromCpp(benchmark::State& state) {
  harm_each_time(state, [] {
    BindingWorld& w = shared_world();
    return spell_harm("harm", w.ann, w.rat, false, X + 1, Y, HARM_PARAMS) ? 1 : 0;
  });
}
BENCHMARK(BM_HarmFromCpp);

}  // namespace
