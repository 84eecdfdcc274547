// A dungeon master's "tf 250 250 <tile>" on a loaded 250 x 250 level that no client
// watches (his slot has no connection, so every "N t" line is dropped by the transport),
// through do_command as he types it and then a step a pass as the main loop runs it, to its
// end, against the 62,500 set_and_send_new_tile calls alone in the same run. The difference
// is what the word costs beyond the tiles it sets: the dispatch, the clipping and the
// steps. Its counter longest_pass_cpu_us is the most processor time one pass spent on it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_dm_level.h"
#include "bench/bench_server.h"
#include "bench/staff_steps.h"
#include "common/data/tiles.h"
#include "common/program.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int kLevel = 5;
constexpr int kSide = 250;
constexpr int kTiles[2] = {42, 95};

struct TerraformWorld {
  TerraformWorld() {
    program_kind = PROGRAM_SERVER;
    if (!folder.ok) return;
    tiledata = Tiles();
    for (int t : kTiles) tiledata.map_tiles[static_cast<size_t>(t)].gfx_tile = t;
    if (!make_dm_level(kLevel, kSide, kTiles[0], 0, 0)) return;
    ready = true;
  }
  BenchFolder folder;
  bool ready = false;
};

TerraformWorld& shared_world() {
  static TerraformWorld w;
  return w;
}

void BM_SetAndSendNewTileAlone(benchmark::State& state) {
  if (!shared_world().ready) {
    state.SkipWithError("the level could not be made");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    const int tile = kTiles[++round % 2];
    int set = 0;
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y) set += set_and_send_new_tile(x, y, kLevel, tile) == 0 ? 1 : 0;
    benchmark::DoNotOptimize(set);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_TerraformWord(benchmark::State& state) {
  if (!shared_world().ready) {
    state.SkipWithError("the level could not be made");
    return;
  }
  const std::string lines[2] = {"tf 250 250 " + std::to_string(kTiles[0]), "tf 250 250 " + std::to_string(kTiles[1])};
  int round = 0;
  StaffSteps steps;
  for (auto _ : state) run_staff_word(0, lines[++round % 2], steps);
  if (get_loaded_map(kLevel)->get_tile(kSide - 1, kSide - 1) != kTiles[round % 2])
    state.SkipWithError("the word did not set the level's far corner");
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  report_staff_steps(state, steps);
}

BENCHMARK(BM_SetAndSendNewTileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerraformWord)->Unit(benchmark::kMillisecond);

}  // namespace
