// The monsters' life on the bundled world's data:
// - do_monsters with 100, 1,000 and 3,000 monsters spread over 20 loaded levels of 100 x 100
//   and 5 players (on three of the levels, which are the active ones), inside a group send
//   as the main loop runs it, one tick every 300 ms of a driven clock: the time per tick,
//   p50 and p99 as a share of the main loop's 10 ms pass, against one walk of the registry
//   (of the last count) reading every monster's fields in the same run, and against the
//   same ticks searching for targets cell by cell as before (with growth orders); and 860
//   of them crowded around the players on their three levels, fighting them, or (good
//   spiders, as the load run's staff spawn them) looking for evil ones and finding none;
//   and those crowds' rounds spread over the passes as the main loop runs them (eight
//   shares, a slice ending early once its creatures have taken the loop's budget), timed
//   per pass;
// - checkspawners on a 250 x 250 level with 300 full spawners and 3,000 of their creatures
//   (each spawner counting its creatures, making none), against one scan of that level's
//   creature layer reading each creature.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/brief_run.h"
#include "bench/bench_server.h"
#include "common/net/socket.h"
#include "platform/cpu_time.h"
#include "platform/random.h"
#include "rules/monster_ai.h"
#include "rules/monster_round.h"
#include "rules/spawners.h"
#include "server/main_loop.h"
#include "services/game_clock.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"
#include "world/view/sent_search.h"

namespace {

constexpr int FIRST_LEVEL = 10, LEVEL_COUNT = 20, LEVEL_SIDE = 100;
constexpr int PLAYERS = 5;
constexpr int FLOOR = 95;
constexpr int HUGE_HP = 1000000;
constexpr int TICK_TENTHS = 3;
constexpr double PASS_US = 10000.0;
// Rats, wolves, skeletons and spiders hunt; horses keep to themselves.
constexpr int KINDS[] = {0x210, 0x211, 0x212, 0x221, 0x215};
constexpr int SPIDER = 0x215;

// The crowd: a box of 40 x 20 squares around the players' places.
constexpr int CROWD_X = 30, CROWD_Y = 40, CROWD_W = 40, CROWD_H = 20, CROWD = 860;

constexpr int SPAWN_LEVEL = 40, SPAWN_SIDE = 250, SPAWNERS = 300, PER_SPAWNER = 10, SPAWN_AREA = 4;

SMap& floor_level(int n, int side) {
  auto map = std::make_unique<SMap>();
  map->init_blank(n, side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) map->set_tile(x, y, FLOOR);
  map->last_used = 0;
  levels[static_cast<size_t>(n)] = std::move(map);
  ++loaded_level_count;
  return *levels[static_cast<size_t>(n)];
}

struct MonsterWorld {
  MonsterWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || monsters.load_bases() != 0 || !players.connect(PLAYERS)) return;
    platform::seed_random(1234);
    game_time = 100;
    for (int i = 0; i < LEVEL_COUNT; ++i) floor_level(FIRST_LEVEL + i, LEVEL_SIDE);
    // Five players on three levels, which count as used.
    for (int slot = 0; slot < PLAYERS; ++slot) {
      const int level = FIRST_LEVEL + slot % 3;
      Player& p = InProcessWorld::place_player(slot, "Player" + std::to_string(slot), 0, 0);
      if (SMap* town = get_loaded_map(InProcessWorld::TOWN)) town->remove_sent_data(&p);
      p.map_level = static_cast<short>(level);
      p.mov_to(40 + 5 * slot, 50);
      p.hp = HUGE_HP;
      get_loaded_map(level)->set_sent_data(p.x, p.y, slot, 0, &p);
      get_loaded_map(level)->last_used = game_time;
    }
    ready = true;
  }

  // Makes or removes creatures until `count` live on the levels; false when one could not be made.
  // With `crowded` they stand around the players, on the players' three levels, and fight
  // them (the players cannot die); with `good` too they are spiders of the good side, as the
  // staff spawn them in the load run: they leave the players alone and look for evil ones.
  bool set_population(size_t count, bool crowded = false, bool good = false) {
    // Another kind of population: the creatures of the last go first.
    const size_t keep = crowded != crowded_now || good != good_now ? 0 : count;
    crowded_now = crowded;
    good_now = good;
    while (ids.size() > std::min(keep, count)) {
      monsters.remove(ids.back());
      ids.pop_back();
    }
    while (ids.size() < count) {
      const int level = FIRST_LEVEL + static_cast<int>(ids.size() % (crowded ? 3 : LEVEL_COUNT));
      Monster* m = nullptr;
      for (int tries = 0; !m && tries < 20; ++tries)
        m = crowded ? spawn_monster(good ? SPIDER : KINDS[ids.size() % 4], CROWD_X + int_rand(CROWD_W), CROWD_Y + int_rand(CROWD_H),
                                    level, false)
                    : spawn_monster(KINDS[ids.size() % 5], 5 + int_rand(LEVEL_SIDE - 10),
                                    5 + int_rand(LEVEL_SIDE - 10), level, false);
      if (!m) return false;
      m->hp = m->hp_max = HUGE_HP;
      if (good) m->set_align(ALIGN_GOOD, true);
      // Creatures of a running server were made at different moments: their once-a-second
      // upkeeps fall on different ticks.
      m->upkeep_stamp = static_cast<int>(tenths - int_rand(10));
      ids.push_back(m->id);
    }
    monsters.refresh_list();
    return true;
  }
  std::vector<int> ids;  // the creatures on the levels, oldest first
  bool crowded_now = false, good_now = false;

  // One tick, TICK_TENTHS later than the last, inside a group send.
  void tick() {
    tenths += TICK_TENTHS;
    curr_tenths = tenths;
    curr_s = tenths / 10;
    curr_ms = static_cast<int>(tenths % 10) * 100;
    net.set_group_send();
    const auto a = std::chrono::steady_clock::now();
    do_monsters();
    const auto b = std::chrono::steady_clock::now();
    net.group_send_flush();
    const auto c = std::chrono::steady_clock::now();
    tick_ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count());
    flush_ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(c - b).count());
  }
  std::vector<int64_t> tick_ns, flush_ns;

  // One round of the tick, TICK_TENTHS later than the last, spread over the main loop's
  // passes as the server runs it: each pass's slice timed with its group send, on the wall
  // clock and on the processor.
  void sliced_round(std::vector<int64_t>& pass_ns, std::vector<int64_t>& pass_cpu_us) {
    tenths += TICK_TENTHS;
    curr_tenths = tenths;
    curr_s = tenths / 10;
    curr_ms = static_cast<int>(tenths % 10) * 100;
    do {
      const platform::ThreadUsage before = platform::thread_usage();
      const auto a = std::chrono::steady_clock::now();
      net.set_group_send();
      round.step();
      net.group_send_flush();
      pass_ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - a).count());
      pass_cpu_us.push_back(platform::thread_usage().cpu_us - before.cpu_us);
    } while (round.running());
  }
  MonsterRound round{PASSES_PER_MONSTER_ROUND, {MONSTER_SLICE_BUDGET_US}};

  InProcessWorld world;
  BenchPlayers players;
  int64_t tenths = 100000;
  bool ready = false;
};

MonsterWorld& shared_world() {
  static MonsterWorld w;
  return w;
}

// The ticks at the population of the argument; with `every_cell` the targets are searched
// for as before, cell by cell through the rings around each monster.
void do_monsters_ticks(benchmark::State& state, bool every_cell, bool crowded = false, bool good = false) {
  MonsterWorld& w = shared_world();
  SentSearch::walk_every_cell = every_cell;
  if (!w.ready || !w.set_population(static_cast<size_t>(state.range(0)), crowded, good)) {
    state.SkipWithError("the bundled world, its monsters or the players did not load");
    return;
  }
  std::vector<int64_t> samples;
  int64_t n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    w.tick();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    samples.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    if (++n % 16 == 0) w.players.drain();
  }
  const double p50 = percentile(samples, 0.5) / 1000, p99 = percentile(samples, 0.99) / 1000;
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = p99;
  state.counters["p50_pass_pct"] = 100 * p50 / PASS_US;
  state.counters["p99_pass_pct"] = 100 * p99 / PASS_US;
  state.counters["monsters"] = static_cast<double>(w.ids.size());
  state.counters["registry_entries"] = static_cast<double>(monsters.enum_array.size());
  state.counters["tick_p99_us"] = percentile(w.tick_ns, 0.99) / 1000;
  state.counters["flush_p99_us"] = percentile(w.flush_ns, 0.99) / 1000;
  state.counters["tick_p50_us"] = percentile(w.tick_ns, 0.5) / 1000;
  state.counters["flush_p50_us"] = percentile(w.flush_ns, 0.5) / 1000;
  state.SetComplexityN(state.range(0));
  SentSearch::walk_every_cell = false;
}
void BM_DoMonsters(benchmark::State& state) { do_monsters_ticks(state, false); }
void BM_DoMonstersAsBefore(benchmark::State& state) { do_monsters_ticks(state, true); }
BENCHMARK(BM_DoMonsters)->ArgName("monsters")->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Iterations(
    unless_brief(1000, 3))->Complexity();
BENCHMARK(BM_DoMonstersAsBefore)->ArgName("monsters")->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Iterations(
    unless_brief(1000, 3))->Complexity();

// 860 hunters in a crowd around the five players, fighting them.
void BM_DoMonstersInACrowd(benchmark::State& state) { do_monsters_ticks(state, false, true); }
BENCHMARK(BM_DoMonstersInACrowd)->ArgName("monsters")->Arg(CROWD)->UseManualTime()->Iterations(unless_brief(1000, 3));
// 860 good spiders in the crowd, with no evil creature in sight: each looks through the
// rings around it and finds none.
void BM_DoMonstersInAGoodCrowd(benchmark::State& state) { do_monsters_ticks(state, false, true, true); }
BENCHMARK(BM_DoMonstersInAGoodCrowd)->ArgName("monsters")->Arg(CROWD)->UseManualTime()->Iterations(unless_brief(300, 3));

// The crowds' rounds spread over the passes as the main loop runs them: the time of each
// pass's slice (p50, p99, the longest; the processor time's p99 and longest too, which
// leave out the time the bench was put aside), to set against the whole tick above
// (BM_DoMonstersInACrowd, BM_DoMonstersInAGoodCrowd) in the same run.
void sliced_rounds(benchmark::State& state, bool good) {
  MonsterWorld& w = shared_world();
  if (!w.ready || !w.set_population(static_cast<size_t>(state.range(0)), true, good)) {
    state.SkipWithError("the bundled world, its monsters or the players did not load");
    return;
  }
  std::vector<int64_t> rounds, passes, passes_cpu;
  int64_t n = 0;
  for (auto _ : state) {
    const size_t first = passes.size();
    w.sliced_round(passes, passes_cpu);
    int64_t sum = 0;
    for (size_t i = first; i < passes.size(); ++i) sum += passes[i];
    state.SetIterationTime(static_cast<double>(sum) / 1e9);
    rounds.push_back(sum);
    if (++n % 16 == 0) w.players.drain();
  }
  state.counters["round_p50_us"] = percentile(rounds, 0.5) / 1000;
  state.counters["pass_p50_us"] = percentile(passes, 0.5) / 1000;
  state.counters["pass_p99_us"] = percentile(passes, 0.99) / 1000;
  state.counters["pass_max_us"] = percentile(passes, 1.0) / 1000;
  state.counters["pass_cpu_p99_us"] = percentile(passes_cpu, 0.99);
  state.counters["pass_cpu_max_us"] = percentile(passes_cpu, 1.0);
  state.counters["passes_per_round"] = static_cast<double>(passes.size()) / static_cast<double>(rounds.size());
}
void BM_DoMonstersInACrowdSliced(benchmark::State& state) { sliced_rounds(state, false); }
BENCHMARK(BM_DoMonstersInACrowdSliced)->ArgName("monsters")->Arg(CROWD)->UseManualTime()->Iterations(unless_brief(1000, 3));
void BM_DoMonstersInAGoodCrowdSliced(benchmark::State& state) { sliced_rounds(state, true); }
BENCHMARK(BM_DoMonstersInAGoodCrowdSliced)->ArgName("monsters")->Arg(CROWD)->UseManualTime()->Iterations(unless_brief(300, 3));

// The baseline: one walk of the registry's enumeration, reading what the tick reads first
// of every monster.
void BM_RegistryWalk(benchmark::State& state) {
  MonsterWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world, its monsters or the players did not load");
    return;
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (Monster* m : monsters.enum_array)
      if (m) sum += m->x + m->y + m->map_level + m->hp + m->action + m->target_id + m->upkeep_stamp + m->action_stamp;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RegistryWalk);

struct SpawnerLevel {
  SpawnerLevel() {
    MonsterWorld& w = shared_world();
    if (!w.ready) return;
    SMap& map = floor_level(SPAWN_LEVEL, SPAWN_SIDE);
    for (int i = 0; i < SPAWNERS; ++i)
      map.spawners.add(0, KINDS[i % 3], 1, SPAWN_LEVEL, PER_SPAWNER, 0, 8 + (i % 20) * 12, 8 + (i / 20) * 12,
                       SPAWN_AREA, 0, "");
    for (int run = 0; run < 2 * PER_SPAWNER; ++run) checkspawners(SPAWN_LEVEL, true, true, "");
    int made = 0;
    for (int y = 0; y < SPAWN_SIDE; ++y)
      for (int x = 0; x < SPAWN_SIDE; ++x)
        if (map.get_sent_id_at(x, y) >= FIRST_SENTIENT_ID) ++made;
    ready = made == SPAWNERS * PER_SPAWNER && checkspawners(SPAWN_LEVEL, true, true, "") == -1;
  }
  bool ready = false;
};

SpawnerLevel& spawner_level() {
  static SpawnerLevel l;
  return l;
}

void BM_CheckSpawnersFull(benchmark::State& state) {
  if (!spawner_level().ready) {
    state.SkipWithError("the level of 300 full spawners and 3,000 creatures was not made");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(checkspawners(SPAWN_LEVEL, true, true, ""));
}
BENCHMARK(BM_CheckSpawnersFull);

// The baseline: one scan of the level's creature layer, reading each creature.
void BM_ScanLevelCreatures(benchmark::State& state) {
  if (!spawner_level().ready) {
    state.SkipWithError("the level of 300 full spawners and 3,000 creatures was not made");
    return;
  }
  const SMap& map = *get_loaded_map(SPAWN_LEVEL);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) {
        const int id = map.get_sent_id_at(x, y);
        if (id < FIRST_SENTIENT_ID) continue;
        if (const Monster* m = monsters.get_by_id(id)) sum += m->spawner_id + m->hp;
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ScanLevelCreatures);

}  // namespace
