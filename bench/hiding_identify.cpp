// Identifying and hiding on the bundled world's town, each against its baseline in the
// same run:
// - identify_all_items over 300 unidentified entries of the pack, against one checksum walk
//   of the same list;
// - hide_in_shadows with four other players on the level, against the same four
//   line-of-sight tests alone.
#include <benchmark/benchmark.h>

#include <array>

#include "actions/hiding_identify.h"
#include "bench/bench_server.h"
#include "common/items/item_queries.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/health.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int kEntries = 300;
constexpr int kHider = 0, kOthers = 4;
constexpr int kX = 20, kY = 8;
// The others stand on the town's open ground, out of the hider's sight range.
constexpr std::array<std::array<int, 2>, kOthers> kOtherSquares = {{{kX - 6, kY}, {kX + 6, kY}, {kX, kY + 6}, {kX + 6, kY + 6}}};
constexpr int kDrainEvery = 16;

struct HidingWorld {
  HidingWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1 + kOthers)) return;
    world.place_player(kHider, "Hider", kX, kY);
    for (int i = 0; i < kOthers; ++i)
      world.place_player(1 + i, "Other" + std::to_string(i), kOtherSquares[i][0], kOtherSquares[i][1]);
    player_table[kHider].set_skill(23, 100);  // stealth, dat/common.cfg
    player_table[kHider].cls = 2;             // a rogue
    fill_pack();
    ready = get_loaded_map(InProcessWorld::TOWN) != nullptr;
  }

  // 300 different unidentified items: a base code each, so no two stack.
  static void fill_pack() {
    player_inventories[kHider].clear();
    for (int i = 0; i < kEntries; ++i) {
      Item item(1 + i);
      set_as_unidentified(item);
      player_inventories[kHider].add(item, 1, 1, true);
    }
  }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

HidingWorld& shared_world() {
  static HidingWorld w;
  return w;
}

void BM_IdentifyAll300(benchmark::State& state) {
  HidingWorld& w = shared_world();
  if (!w.ready || player_inventories[kHider].count != kEntries) {
    state.SkipWithError("the town or the pack did not load");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HidingWorld::fill_pack();
    if (++n % kDrainEvery == 0) w.players.drain();
    state.ResumeTiming();
    identify_all_items(kHider, Item());
  }
  w.players.drain();
}

void BM_ChecksumWalk300(benchmark::State& state) {
  HidingWorld& w = shared_world();
  HidingWorld::fill_pack();
  if (!w.ready || player_inventories[kHider].count != kEntries) {
    state.SkipWithError("the town or the pack did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(player_inventories[kHider].checksum(false));
}

void BM_HideWithFourOthers(benchmark::State& state) {
  HidingWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the town did not load");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    player_table[kHider].set_health(HN_HIDING, 0);
    hide_in_shadows(kHider, "1");
    if (++n % kDrainEvery == 0) w.players.drain();
  }
  w.players.drain();
}

void BM_FourSightTests(benchmark::State& state) {
  HidingWorld& w = shared_world();
  const SMap* town = get_loaded_map(InProcessWorld::TOWN);
  if (!w.ready || !town) {
    state.SkipWithError("the town did not load");
    return;
  }
  for (auto _ : state)
    for (const auto& sq : kOtherSquares) benchmark::DoNotOptimize(town->can_see_with_LOS(sq[0], sq[1], kX, kY, 4, false));
}

BENCHMARK(BM_IdentifyAll300);
BENCHMARK(BM_ChecksumWalk300);
BENCHMARK(BM_HideWithFourOthers);
BENCHMARK(BM_FourSightTests);

}  // namespace
