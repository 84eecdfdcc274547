// The server's main loop and its world save, measured on a server set up inside the bench:
// five idle players connected over loopback and in the game, 20 loaded levels holding
// 2,000 monsters, the timers firing on a clock that moves 10 ms per pass as the real
// loop's does.
//
// The loop's aim is a pass whose CPU time is under 1% of the 10 ms pass; the baseline is
// that 10 ms sleep measured in the same run. The sockets' part of an idle pass is also
// measured against asking each socket in turn, as the loop did before. The world save blocks the loop, so it is
// measured against one second (a 1 s sleep, same run).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include "bench/bench_server.h"
#include "bench/brief_run.h"
#include "common/id_pool.h"
#include "common/program.h"
#include "platform/clock.h"
#include "server/main_loop.h"
#include "server/world_save.h"
#include "services/game_clock.h"
#include "services/server_levels.h"
#include "services/server_state.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int kPlayers = 5;
constexpr int kMonsters = 2000;
constexpr int kItemsPerPlayer = 40;
constexpr int kPassMs = 10;
constexpr int kLevels = 20;
constexpr int kLevelWidth = 200;
constexpr int kLevelHeight = 16;
constexpr int kFloorTile = 46;

// Writes an open level of that number into the folder's smaps/ and loads it.
bool make_level(int n) {
  CMap map;
  map.set_size(kLevelWidth, kLevelHeight, false);
  map.level = n;
  map.name = "Bench " + std::to_string(n);
  map.map_dir = "smaps";
  for (int y = 0; y < kLevelHeight; ++y)
    for (int x = 0; x < kLevelWidth; ++x) map.set_tile(x, y, kFloorTile);
  if (map.save_map() != 0 || load_map(n, false, -1) != 0) return false;
  // Levels without players would be unloaded by the upkeep between the bench's runs.
  get_loaded_map(n)->never_unload = true;
  return true;
}

// The server of the bench: set up once, the first time a bench asks for it.
class BenchServer {
 public:
  BenchServer() {
    program_kind = PROGRAM_SERVER;
    // The server's start-up opens the store of waiting files: a save then hands the files
    // to the save's thread instead of writing them on the loop.
    if (!folder.ok || !start_saving()) return;
    std::ofstream("sdat/monsters.txt")
        << "205 0 rat e 2 12 3 8 1d4 6 900 1 4 10 5 0 1 n n n n n n n n n n n y 1 3 0 0 0 0 10 c 0\n";
    if (monsters.load_bases() != 0) return;
    for (int n = 0; n < kLevels; ++n)
      if (!make_level(n)) return;
    for (int i = 0; i < kMonsters; ++i) {
      int id = sentient_ids.allocate(false);
      monsters.add(id, 0x205, i % kLevelWidth, i / kLevelWidth, i % kLevels);
    }
    monsters.refresh_list();
    if (!players.connect(kPlayers)) return;
    for (int slot = 0; slot < kPlayers; ++slot) {
      for (int k = 0; k < kItemsPerPlayer; ++k) player_inventories[slot].add(Item(0x100 + k), 1 + k);
    }
    platform::set_fake_clock(0);
    start_clock = 0;
    start_game_clock();
    ready = true;
  }

  bool has_everything() const {
    return ready && monsters.table.node_count == kMonsters && server_levels().loaded_count() == kLevels;
  }

  BenchFolder folder;
  BenchPlayers players;
  bool ready = false;
};

BenchServer& bench_server() {
  static BenchServer server;
  return server;
}

int64_t wall_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// One pass without its sleep; the clock moves 10 ms per pass, so the once-a-second timers
// (and the world save at second 5 of each minute) fire as often per pass as in play.
void BM_MainLoopPass(benchmark::State& state) {
  if (!bench_server().has_everything())
    return state.SkipWithError("setup did not load what this measures (players, monsters or levels)");
  MainLoop loop;
  int64_t now_ms = platform::now_ms();
  std::vector<int64_t> cpu_ns;
  cpu_ns.reserve(1 << 20);
  for (auto _ : state) {
    now_ms += kPassMs;
    platform::set_fake_clock(now_ms);
    // The players' clients speak now and then, as any line does; else the upkeep drops them
    // as silent after a few minutes of the fake clock, and the later benches save no one.
    for (int slot = 0; slot < kPlayers; ++slot) player_table[slot].idle_count = 0;
    int64_t before = thread_cpu_ns();
    loop.pass();
    cpu_ns.push_back(thread_cpu_ns() - before);
  }
  const double pass_ns = kPassMs * 1e6;
  state.counters["p50_us"] = percentile(cpu_ns, 0.50) / 1e3;
  state.counters["p99_us"] = percentile(cpu_ns, 0.99) / 1e3;
  state.counters["p50_share_pct"] = percentile(cpu_ns, 0.50) / pass_ns * 100;
  state.counters["p99_share_pct"] = percentile(cpu_ns, 0.99) / pass_ns * 100;
}
BENCHMARK(BM_MainLoopPass)->MinTime(unless_brief(2.0, 0.01));

// What a pass asks of the sockets with five idle players connected: one question to the
// kernel for all of them, then a read or an accept only where it found something (none)...
void BM_IdleSocketsPolled(benchmark::State& state) {
  if (!bench_server().has_everything())
    return state.SkipWithError("setup did not load what this measures (players, monsters or levels)");
  std::string message;
  int reads = 0;
  for (auto _ : state) {
    net.poll_ready();
    if (net.listener_ready()) reads += net.getconnection(kPlayers, message) == 0;
    for (int slot = 0; slot < kPlayers; ++slot)
      if (net.slot_ready(slot)) reads += net.get_message(slot, message) == 1;
  }
  if (reads != 0) state.SkipWithError("an idle player said something");
}
BENCHMARK(BM_IdleSocketsPolled);

// ... against the same asked as before, of every socket in turn: one accept and one
// receive per player, each finding nothing.
void BM_IdleSocketsAsBefore(benchmark::State& state) {
  if (!bench_server().has_everything())
    return state.SkipWithError("setup did not load what this measures (players, monsters or levels)");
  std::string message;
  int reads = 0;
  for (auto _ : state) {
    reads += net.getconnection(kPlayers, message) == 0;
    for (int slot = 0; slot < kPlayers; ++slot) reads += net.get_message(slot, message) == 1;
  }
  if (reads != 0) state.SkipWithError("an idle player said something");
}
BENCHMARK(BM_IdleSocketsAsBefore);

// Baseline: the pass's own sleep.
void BM_PassSleepBaseline(benchmark::State& state) {
  for (auto _ : state) platform::sleep_ms(kPassMs);
}
BENCHMARK(BM_PassSleepBaseline)->UseRealTime();

void BM_SaveWorld(benchmark::State& state) {
  if (!bench_server().has_everything())
    return state.SkipWithError("setup did not load what this measures (players, monsters or levels)");
  for (auto _ : state) save_world();
}
BENCHMARK(BM_SaveWorld)->UseRealTime();

// What the minute's save costs the loop now: putting the files together (the save's thread
// writes them meanwhile, and is waited for outside the timing), over 60 saves, as wall
// time; counters in microseconds. Its baseline is BM_MainLoopPass, a pass with no save
// (its p50 and p99), in the same run.
void BM_WorldSaveOnTheLoop(benchmark::State& state) {
  if (!bench_server().has_everything())
    return state.SkipWithError("setup did not load what this measures (players, monsters or levels)");
  std::vector<int64_t> save_ns;
  for (auto _ : state) {
    const int64_t before = wall_ns();
    start_world_save();
    save_ns.push_back(wall_ns() - before);
    state.PauseTiming();
    finish_world_save();
    state.ResumeTiming();
  }
  state.counters["save_p50_us"] = percentile(save_ns, 0.50) / 1e3;
  state.counters["save_max_us"] = percentile(save_ns, 1.0) / 1e3;
}
BENCHMARK(BM_WorldSaveOnTheLoop)->UseRealTime()->Iterations(unless_brief(60, 2));

// Baseline: the second the world save's time is a share of.
void BM_OneSecondBaseline(benchmark::State& state) {
  for (auto _ : state) platform::sleep_ms(1000);
}
BENCHMARK(BM_OneSecondBaseline)->UseRealTime()->Iterations(unless_brief(2, 1));

}  // namespace
