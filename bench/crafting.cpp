// Crafting and timed jobs, each against its baseline in the same run:
// - the recipe list of a tool ("ci", Crafting::craft) with 2,000 recipes loaded, 100 of them
//   the tool's, against one walk of the recipe list;
// - the timers' pass over 200 timed jobs of which none is due (Cron::run_due_jobs, every
//   other second), against reading the game clock and the machine's clock once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_server.h"
#include "common/utils.h"
#include "social/crafting.h"
#include "social/cron.h"
#include "tests/server/in_process_world.h"

namespace {

constexpr int kRecipes = 2000, kTools = 20, kJobs = 200, kDrainEvery = 16;
constexpr int kSmithing = 32, kHammer = 0xfa;

struct CraftingWorld {
  CraftingWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1)) return;
    Player& p = world.place_player(0, "Bencher", 13, 10);
    p.skills[kSmithing] = 50;
    std::string text;
    // Twenty tools, the hammer among them, of a hundred recipes each.
    for (int n = 0; n < kRecipes; ++n) {
      char line[160];
      std::snprintf(line, sizeof line, "%d n smithing %x 0 0 %x %d 1 0 118x2 n 0\n", n, kHammer + n % kTools,
                    1 + n % 100, n % 40);
      text += line;
    }
    crafting.load_text(text);
    ready = crafting.recipes().size() == static_cast<size_t>(kRecipes);
  }
  void drain() {
    std::string payload;
    while (players.clients[0]->get_message(0, payload) == 1) {
    }
  }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

CraftingWorld& shared_world() {
  static CraftingWorld w;
  return w;
}

void BM_CraftList2000(benchmark::State& state) {
  CraftingWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world, the client or the recipes did not load");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(crafting.craft(kSmithing, 0, Item(kHammer), 0, 0, 0, Item()));
    if (++n % kDrainEvery == 0) w.drain();
  }
  w.drain();
}

void BM_RecipeWalk2000(benchmark::State& state) {
  CraftingWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the recipes did not load");
    return;
  }
  const Item hammer(kHammer);
  for (auto _ : state) {
    int found = 0;
    for (const Recipe& r : crafting.recipes()) found += r.tool == hammer;
    benchmark::DoNotOptimize(found);
  }
}

void BM_CronPass200NoneDue(benchmark::State& state) {
  Cron table;
  std::string text;
  // Game-clock jobs at an hour the clock never shows.
  for (int n = 0; n < kJobs; ++n) text += "E\t" + std::to_string(n % 60) + "\t25\t*\t*\t*\tjob" + std::to_string(n) + "\n";
  if (table.load_text(text) != kJobs) {
    state.SkipWithError("the jobs did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(table.run_due_jobs('E'));
}

void BM_ReadTwoClocks(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(get_hour() + get_min());
    benchmark::DoNotOptimize(read_local_time());
  }
}

BENCHMARK(BM_CraftList2000);
BENCHMARK(BM_RecipeWalk2000);
BENCHMARK(BM_CronPass200NoneDue);
BENCHMARK(BM_ReadTwoClocks);

}  // namespace
