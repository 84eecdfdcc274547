// The server's main loop and its world save, measured on a server set up inside the bench:
// five idle players connected over loopback and in the game, 2,000 monsters in the
// registry, the timers firing on a clock that moves 10 ms per pass as the real loop's does.
//
// The loop's aim is a pass whose CPU time is under 1% of the 10 ms pass; the baseline is
// that 10 ms sleep measured in the same run. The world save blocks the loop, so it is
// measured against one second (a 1 s sleep, same run). The variants with 20 loaded levels
// report an error while the world library cannot load server levels.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "bench/bench_server.h"
#include "common/id_pool.h"
#include "common/program.h"
#include "platform/clock.h"
#include "server/game_clock.h"
#include "server/main_loop.h"
#include "server/server_levels.h"
#include "server/server_state.h"
#include "server/world_save.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

constexpr int kPlayers = 5;
constexpr int kMonsters = 2000;
constexpr int kItemsPerPlayer = 40;
constexpr int kPassMs = 10;

// The server of the bench: set up once, the first time a bench asks for it.
class BenchServer {
 public:
  BenchServer() {
    program_kind = PROGRAM_SERVER;
    std::ofstream("sdat/monsters.txt")
        << "205 0 rat e 2 12 3 8 1d4 6 900 1 4 10 5 0 1 n n n n n n n n n n n y 1 3 0 0 0 0 10 c 0\n";
    if (monsters.load_bases() != 0) return;
    for (int i = 0; i < kMonsters; ++i) {
      int id = sentient_ids.allocate(false);
      monsters.add(id, 0x205, i % 200, i / 200, i % 20);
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

  bool has(int levels_wanted) const {
    return ready && monsters.table.node_count == kMonsters && server_levels().loaded_count() >= levels_wanted;
  }

  BenchFolder folder;
  BenchPlayers players;
  bool ready = false;
};

BenchServer& bench_server() {
  static BenchServer server;
  return server;
}

int64_t thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// One pass without its sleep; the clock moves 10 ms per pass, so the once-a-second timers
// (and the world save at second 5 of each minute) fire as often per pass as in play.
void BM_MainLoopPass(benchmark::State& state) {
  const int levels_wanted = static_cast<int>(state.range(0));
  BenchServer& server = bench_server();
  if (!server.has(levels_wanted))
    return state.SkipWithError("setup did not load what this measures (players, monsters or levels)");
  MainLoop loop;
  int64_t now_ms = platform::now_ms();
  std::vector<int64_t> cpu_ns;
  cpu_ns.reserve(1 << 20);
  for (auto _ : state) {
    now_ms += kPassMs;
    platform::set_fake_clock(now_ms);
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
BENCHMARK(BM_MainLoopPass)->ArgName("levels")->Arg(0)->Arg(20)->MinTime(2.0);

// Baseline: the pass's own sleep.
void BM_PassSleepBaseline(benchmark::State& state) {
  for (auto _ : state) platform::sleep_ms(kPassMs);
}
BENCHMARK(BM_PassSleepBaseline)->UseRealTime();

void BM_SaveWorld(benchmark::State& state) {
  const int levels_wanted = static_cast<int>(state.range(0));
  BenchServer& server = bench_server();
  if (!server.has(levels_wanted))
    return state.SkipWithError("setup did not load what this measures (players, monsters or levels)");
  for (auto _ : state) save_world();
}
BENCHMARK(BM_SaveWorld)->ArgName("levels")->Arg(0)->Arg(20)->UseRealTime();

// Baseline: the second the world save's time is a share of.
void BM_OneSecondBaseline(benchmark::State& state) {
  for (auto _ : state) platform::sleep_ms(1000);
}
BENCHMARK(BM_OneSecondBaseline)->UseRealTime()->Iterations(2);

}  // namespace
