// The maintenance pass of a loaded level (relocking, decay, ore) on a full 250 x 250
// level, against one pass over the same level's pile grid in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/config.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/program.h"
#include "common/utils.h"
#include "platform/random.h"
#include "world/levels/smap.h"

namespace {

constexpr int kSize = 250;
constexpr int kBread = 0x101, kSword = 0x1f3, kOre = 370;
constexpr int kFloor = 46;

// A full level as the upkeep meets it: forest and mountain (which grow ore) and ore ground
// among the floor, a pile on every cell, a lock, barrier or trap on one cell in fifty.
struct FullLevel {
  FullLevel() {
    program_kind = PROGRAM_SERVER;
    log_file_name = "/dev/null";
    for (int base : {kBread, kSword, kOre})
      wl.defs[base] = std::make_unique<item_def_struct>(base, "thing", base == kBread ? ITEM_FOOD : ITEM_MISC);
    server_config.set("relock_time", 10);
    server_config.set("decay_time", 30);
    game_time = 1000;
    map.level = 7;
    map.ore_spawners = true;
    map.set_size(kSize, kSize, false);
    platform::Rand15 rng(7);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const int r = rng.next() % 100;
        map.set_tile(x, y, r < 10 ? TILE_FOREST : r < 15 ? TILE_MOUNTAIN : r < 17 ? 52 : kFloor);
        // Items that never decay, so that every round meets the same level.
        map.pile_item(x, y, 1 + r, Item(r % 2 ? kBread : kSword), false, -1, "");
        if (r == 50) map.add_feat(x, y, TRIG_LOCK, 1, 0, 0, Item(0), "");
        if (r == 51) map.add_feat(x, y, TRIG_BARRIER, 1, 0, 0, Item(0), "");
        if (r == 52) map.add_feat(x, y, TRIG_TRAP, 1, 0, 0, Item(0), "");
      }
  }
  SMap map;
};

SMap& full_level(benchmark::State& state) {
  static FullLevel level;
  int piles = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) piles += level.map.piles.at(x, y) != nullptr;
  if (level.map.width != kSize || piles != kSize * kSize) state.SkipWithError("the full level did not fill");
  return level.map;
}

void BM_RelockAndDecayFullLevel(benchmark::State& state) {
  SMap& map = full_level(state);
  platform::seed_random(3);
  for (auto _ : state) map.relock_and_decay();
}
BENCHMARK(BM_RelockAndDecayFullLevel);

// The baseline: one pass over the pile grid, counting the piles.
void BM_PassOverPileGrid(benchmark::State& state) {
  SMap& map = full_level(state);
  for (auto _ : state) {
    long piles = 0;
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) piles += map.piles.at(x, y) != nullptr;
    benchmark::DoNotOptimize(piles);
  }
}
BENCHMARK(BM_PassOverPileGrid);

}  // namespace
