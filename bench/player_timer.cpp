// The per-player timer on the bundled world's town with five players in the game:
// - the call that runs one second's frames (and a tenth step), as a share of the main
//   loop's 10 ms pass, its p50 and p99 over the run;
// - the common pass, a call that finds no new tenth, against an empty function call in the
//   same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "actions/player_timer.h"
#include "bench/bench_server.h"
#include "services/game_clock.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/health.h"

namespace {

constexpr double kLoopPassNs = 10e6;  // the main loop sleeps 10 ms a pass
constexpr int kDrainEvery = 16;

struct TimerWorld {
  TimerWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(MAX_PLAYERS)) return;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
      Player& p = world.place_player(slot, "Timer" + std::to_string(slot), 18 + slot, 8);
      p.hunger = 1000;
      p.cls = 1;  // a mage: mana regenerates and meditation gains
    }
    curr_s = 1000;
    curr_tenths = 10000;
    timer_last_second = curr_s;
    timer_last_tenth = curr_tenths;
    ready = true;
  }

  // Keeps every player alive, wounded enough to regenerate, fed and with a client that
  // speaks, so that each second does the same work and removes nobody.
  void keep_going() {
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
      Player& p = player_table[slot];
      p.idle_count = 0;
      p.lag_count = 0;
      p.hp = p.get_hp_max() / 2;
      p.mana = 0;
      p.hunger = 1000;
      p.set_health(HN_MEDITATING, -1);
    }
  }

  bool all_in_game() const {
    for (int slot = 0; slot < MAX_PLAYERS; ++slot)
      if (!player_table[slot].in_use) return false;
    return true;
  }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

TimerWorld& shared_world() {
  static TimerWorld w;
  return w;
}

void BM_OneSecondOfFivePlayers(benchmark::State& state) {
  TimerWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or the five clients did not load");
    return;
  }
  std::vector<int64_t> ns;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.keep_going();
    ++curr_s;
    curr_tenths += 10;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    plyr_timer();
    ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    if (++n % kDrainEvery == 0) {
      state.PauseTiming();
      w.players.drain();
      state.ResumeTiming();
    }
  }
  w.players.drain();
  if (!w.all_in_game()) {
    state.SkipWithError("a player left the game: the seconds did not all do the same work");
    return;
  }
  state.counters["p50_share_of_pass_pct"] = percentile(ns, 0.50) / kLoopPassNs * 100;
  state.counters["p99_share_of_pass_pct"] = percentile(ns, 0.99) / kLoopPassNs * 100;
  state.counters["p50_us"] = percentile(ns, 0.50) / 1000;
  state.counters["p99_us"] = percentile(ns, 0.99) / 1000;
}

void BM_PassWithoutANewTenth(benchmark::State& state) {
  TimerWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or the five clients did not load");
    return;
  }
  plyr_timer();  // catches up with the clock
  const int64_t second = timer_last_second, tenth = timer_last_tenth;
  for (auto _ : state) plyr_timer();
  if (timer_last_second != second || timer_last_tenth != tenth) state.SkipWithError("the clock moved");
}

[[gnu::noinline]] void empty_call() { benchmark::ClobberMemory(); }

void BM_EmptyFunctionCall(benchmark::State& state) {
  for (auto _ : state) empty_call();
}

BENCHMARK(BM_OneSecondOfFivePlayers);
BENCHMARK(BM_PassWithoutANewTenth);
BENCHMARK(BM_EmptyFunctionCall);

}  // namespace
