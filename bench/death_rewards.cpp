// The cost of a kill on the bundled world's town, with five players in the game and clients
// connected to their slots (read now and then, so the server's sends never back up), and
// the bundled scripts' hooks:
// - a killing blow of a player on a monster that all five players damaged: do_combat and
//   attack_cleanup, with the death handling (the monster's purse laid on its square, the
//   kill count, the death hooks), the experience split over five damage keys with each
//   share's quest check, bonus hook and level check, and the monster's removal;
// - against one blow that does not kill, through do_combat and attack_cleanup the same way.
// A fresh monster for each kill is made while the clock is stopped.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "bench/bench_server.h"
#include "common/net/socket.h"
#include "rules/combat.h"
#include "server/script_host.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int TOWN = InProcessWorld::TOWN;
constexpr int RAT = 0x210;
constexpr int PLAYERS = 5;
constexpr int RAT_X = 23, RAT_Y = 8;
constexpr int DRAIN_EVERY = 64;
constexpr int HUGE_HP = 1000000;
constexpr int KILL_XP = 50;

struct KillWorld {
  KillWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(PLAYERS) || monsters.load_bases() != 0) return;
    // The first hunter strikes from beside the rat's square; the others stand in a row.
    for (int slot = 0; slot < PLAYERS; ++slot)
      world.place_player(slot, "Hunter" + std::to_string(slot), slot == 0 ? RAT_X - 1 : 20 + slot, slot == 0 ? RAT_Y : 9).hp =
          HUGE_HP;
    init_scripts();
    lua_getglobal(lua_state, "mob_dies");
    const bool hooks = lua_isfunction(lua_state, -1);
    lua_pop(lua_state, 1);
    ready = hooks;
  }
  ~KillWorld() { close_scripts(); }

  // A rat beside the first player, carrying a purse, damaged by all five.
  Monster* victim(int hp) {
    Monster* m = spawn_monster(RAT, RAT_X, RAT_Y, TOWN, true);
    if (!m) return nullptr;
    m->hp = hp;
    m->xp_kill = KILL_XP;
    m->give_item(Item(0x100), 5, 1);
    for (int slot = 0; slot < PLAYERS; ++slot) m->map_damage(player_table[slot].name, 10 + slot);
    return m;
  }
  // Reads what the clients were sent; the bytes of the lines.
  int64_t drain() {
    int64_t bytes = 0;
    for (auto& client : players.clients) {
      std::string payload;
      while (client->get_message(0, payload) == 1) bytes += static_cast<int64_t>(payload.size());
    }
    return bytes;
  }
  // What the kills left: the purses on the square, the hunters' experience and levels.
  void tidy() {
    if (SMap* town = get_loaded_map(TOWN)) town->destroy_pile(RAT_X, RAT_Y);
    for (int slot = 0; slot < PLAYERS; ++slot) {
      player_table[slot].xp = 0;
      player_table[slot].lvl = 1;
      player_table[slot].kills.clear();
    }
  }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

KillWorld& shared_world() {
  static KillWorld w;
  return w;
}

bool world_ready(benchmark::State& state) {
  KillWorld& w = shared_world();
  if (!w.ready) state.SkipWithError("the bundled world, its monsters, the clients or the death hooks did not load");
  return w.ready;
}

// One blow of the first hunter; its result.
int blow(Monster* m) {
  Player& hunter = player_table[0];
  int damage = 0;
  int result = do_combat(&hunter, m, ATT_NORMAL, &damage, 0, 0);
  attack_cleanup(&hunter, m, &result, damage, ATT_NORMAL, 0);
  return result;
}

void BM_KillDamagedByFive(benchmark::State& state) {
  if (!world_ready(state)) return;
  KillWorld& w = shared_world();
  w.drain();
  int64_t n = 0, kills = 0, shared = 0, bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Monster* m = w.victim(1);
    if (!m) {
      state.SkipWithError("no rat could be made");
      break;
    }
    const int id = m->id;
    if (++n % DRAIN_EVERY == 0) {
      bytes += w.drain();
      w.tidy();
    }
    state.ResumeTiming();
    kills += blow(m) == ATR_KILL ? 1 : 0;
    state.PauseTiming();
    shared += player_table[PLAYERS - 1].xp > 0 ? 1 : 0;
    player_table[PLAYERS - 1].xp = 0;
    if (get_monster_ptr(id)) {
      state.SkipWithError("the killed monster was not removed");
      break;
    }
    state.ResumeTiming();
  }
  bytes += w.drain();
  w.tidy();
  if (kills != n || shared != n) state.SkipWithError("a blow did not kill, or the fifth hunter got no share");
  state.counters["bytes_per_kill"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KillDamagedByFive);

void BM_BlowThatDoesNotKill(benchmark::State& state) {
  if (!world_ready(state)) return;
  KillWorld& w = shared_world();
  Monster* m = w.victim(HUGE_HP);
  if (!m) {
    state.SkipWithError("no rat could be made");
    return;
  }
  w.drain();
  int64_t n = 0, hits = 0, bytes = 0;
  for (auto _ : state) {
    m->hp = HUGE_HP;
    hits += blow(m) == ATR_HIT ? 1 : 0;
    if (++n % DRAIN_EVERY == 0) {
      state.PauseTiming();
      bytes += w.drain();
      state.ResumeTiming();
    }
  }
  bytes += w.drain();
  monsters.remove(m->id);
  if (hits != n) state.SkipWithError("a blow did not land as a hit");
  state.counters["bytes_per_blow"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BlowThatDoesNotKill);

}  // namespace
