// The cost of a fight on the bundled world's town, with two players in the game and
// clients connected to their slots (read now and then, so the server's sends never back
// up):
// - do_combat over a table of attacker and defender pairs (players and monsters of several
//   kinds, bare hands and a weapon), against get_damage alone on the same pairs;
// - one melee blow of a player at a monster through do_combat and attack_cleanup with the
//   bundled "hit" hook, against one call of that (empty) hook through the script host; the
//   bytes the clients receive per blow (the lines, before framing) are reported beside it.
//   The blow is timed alone (every line its own write, most of the cost) and inside a group
//   send as the attack line makes it.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_server.h"
#include "common/net/socket.h"
#include "rules/combat.h"
#include "server/script_host.h"
#include "services/script_hooks.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int TOWN = InProcessWorld::TOWN;
constexpr int RAT = 0x210, WOLF = 0x211, SKELETON = 0x212, TROLL = 0x214;
constexpr int SWORD = 1;  // the warrior's starting weapon of the bundled world
constexpr int DRAIN_EVERY = 128;
constexpr int HUGE_HP = 1000000;

struct CombatWorld {
  CombatWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(2) || monsters.load_bases() != 0) return;
    Player& ann = world.place_player(0, "Ann", 22, 8);
    Player& bea = world.place_player(1, "Bea", 22, 9);
    bea.weapon = Item(SWORD);
    player_inventories[1].add(bea.weapon, 1);
    rat = spawn_monster(RAT, 23, 8, TOWN, true);
    Monster* wolf = spawn_monster(WOLF, 24, 8, TOWN, true);
    Monster* troll = spawn_monster(TROLL, 23, 9, TOWN, true);
    Monster* skeleton = spawn_monster(SKELETON, 21, 8, TOWN, true);
    if (!rat || !wolf || !troll || !skeleton) return;
    for (Monster* m : {rat, wolf, troll, skeleton}) m->hp = HUGE_HP;
    ann.hp = bea.hp = HUGE_HP;
    pairs = {{&ann, rat}, {&bea, wolf}, {rat, &ann}, {wolf, rat}, {troll, &bea}, {skeleton, wolf}};
    init_scripts();
    lua_getglobal(lua_state, "hit");
    hooks_loaded = lua_isfunction(lua_state, -1);
    lua_pop(lua_state, 1);
    ready = hooks_loaded;
  }
  ~CombatWorld() { close_scripts(); }

  // Reads what the clients were sent; the bytes of the lines.
  int64_t drain() {
    int64_t bytes = 0;
    for (auto& client : players.clients) {
      std::string payload;
      while (client->get_message(0, payload) == 1) bytes += static_cast<int64_t>(payload.size());
    }
    return bytes;
  }

  InProcessWorld world;
  BenchPlayers players;
  Monster* rat = nullptr;
  std::vector<std::pair<Sentient*, Sentient*>> pairs;
  bool hooks_loaded = false;
  bool ready = false;
};

CombatWorld& shared_world() {
  static CombatWorld w;
  return w;
}

bool world_ready(benchmark::State& state) {
  CombatWorld& w = shared_world();
  if (!w.ready) state.SkipWithError("the bundled world, its monsters, the clients or the hit hook did not load");
  return w.ready;
}

// The first pair's blow must land, so that the timing is of a resolved attack.
bool pairs_fight(benchmark::State& state) {
  CombatWorld& w = shared_world();
  int damage = 0;
  const int result = do_combat(w.pairs[0].first, w.pairs[0].second, ATT_NORMAL, &damage, 0, 0);
  if (result % ATR_CRITICAL != ATR_HIT) state.SkipWithError("the first pair's blow did not land");
  return result % ATR_CRITICAL == ATR_HIT;
}

void BM_DoCombatOverPairs(benchmark::State& state) {
  if (!world_ready(state) || !pairs_fight(state)) return;
  CombatWorld& w = shared_world();
  for (auto _ : state) {
    for (auto& [a, d] : w.pairs) {
      int damage = 0;
      benchmark::DoNotOptimize(do_combat(a, d, a->get_attack_magic_type(), &damage, 0, 0));
      benchmark::DoNotOptimize(damage);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.pairs.size()));
}
BENCHMARK(BM_DoCombatOverPairs);

void BM_GetDamageOverPairs(benchmark::State& state) {
  if (!world_ready(state) || !pairs_fight(state)) return;
  CombatWorld& w = shared_world();
  for (auto _ : state) {
    for (auto& [a, d] : w.pairs) {
      bool critical = false;
      benchmark::DoNotOptimize(get_damage(a, d, 0, &critical));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.pairs.size()));
}
BENCHMARK(BM_GetDamageOverPairs);

// One blow and its clean-up; with `batched`, inside a group send as the attack line has it
// (the lines of each player leave as one compressed batch).
void melee_blow(benchmark::State& state, bool batched) {
  if (!world_ready(state)) return;
  CombatWorld& w = shared_world();
  Player& ann = player_table[0];
  w.drain();
  int64_t bytes = 0, n = 0, hits = 0;
  for (auto _ : state) {
    w.rat->hp = HUGE_HP;
    if (batched) net.set_group_send();
    int damage = 0;
    int result = do_combat(&ann, w.rat, ATT_NORMAL, &damage, 0, 0);
    attack_cleanup(&ann, w.rat, &result, damage, ATT_NORMAL, 0);
    if (batched) net.group_send_flush();
    hits += result == ATR_HIT ? 1 : 0;
    if (++n % DRAIN_EVERY == 0) {
      state.PauseTiming();
      bytes += w.drain();
      state.ResumeTiming();
    }
  }
  bytes += w.drain();
  if (hits != n) state.SkipWithError("a blow did not land as a hit");
  state.counters["bytes_per_blow"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_MeleeBlowWithHitHook(benchmark::State& state) { melee_blow(state, false); }
BENCHMARK(BM_MeleeBlowWithHitHook);
void BM_MeleeBlowWithHitHookBatched(benchmark::State& state) { melee_blow(state, true); }
BENCHMARK(BM_MeleeBlowWithHitHookBatched);

void BM_EmptyHitHookThroughScriptHost(benchmark::State& state) {
  if (!world_ready(state)) return;
  CombatWorld& w = shared_world();
  for (auto _ : state) benchmark::DoNotOptimize(script_hit(w.rat->id, 0));
}
BENCHMARK(BM_EmptyHitHookThroughScriptHost);

}  // namespace
