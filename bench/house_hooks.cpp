// A dungeon master's "sh <account> 20 20" through do_command as he types it, against the
// 400 SMap::add_feat calls that set the same hooks alone, in the same run. Before every
// round both find the 400 squares bare (cleared with the clock stopped), so each writes
// the hooks anew. The difference is what the word costs beyond the features it sets: the
// dispatch, the clipping, the houses file and the saving of the level's features.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_dm_level.h"
#include "bench/bench_server.h"
#include "common/data/tiles.h"
#include "common/items/item.h"
#include "common/program.h"
#include "social/commands.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

constexpr int kLevel = 5;
constexpr int kMapSide = 30;
constexpr int kCorner = 4;  // the dungeon master's square, the house's top left corner
constexpr int kHouseSide = 20;
constexpr int kFloor = 46;
const char* const kAccount = "benchowner";

struct HouseWorld {
  HouseWorld() {
    program_kind = PROGRAM_SERVER;
    if (!folder.ok) return;
    tiledata = Tiles();
    tiledata.map_tiles[kFloor].gfx_tile = kFloor;
    if (!make_dm_level(kLevel, kMapSide, kFloor, kCorner, kCorner)) return;
    ready = true;
  }
  BenchFolder folder;
  bool ready = false;
};

HouseWorld& shared_world() {
  static HouseWorld w;
  return w;
}

SMap* bare_house() {
  SMap* map = get_loaded_map(kLevel);
  for (int x = kCorner; x < kCorner + kHouseSide; ++x)
    for (int y = kCorner; y < kCorner + kHouseSide; ++y) map->del_feat(x, y);
  return map;
}

int hooks_of_the_house(const SMap& map) {
  int n = 0;
  for (int x = kCorner; x < kCorner + kHouseSide; ++x)
    for (int y = kCorner; y < kCorner + kHouseSide; ++y)
      n += map.get_feat_typ(x, y) == FEATURE_HOOK && map.get_feat_text(x, y) == kAccount ? 1 : 0;
  return n;
}

void BM_AddFeatAlone(benchmark::State& state) {
  if (!shared_world().ready) {
    state.SkipWithError("the level could not be made");
    return;
  }
  const Item none;
  SMap* map = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    map = bare_house();
    state.ResumeTiming();
    for (int x = kCorner; x < kCorner + kHouseSide; ++x)
      for (int y = kCorner; y < kCorner + kHouseSide; ++y) map->add_feat(x, y, FEATURE_HOOK, 0, 0, 0, none, kAccount);
  }
  if (!map || hooks_of_the_house(*map) != kHouseSide * kHouseSide) state.SkipWithError("the hooks were not set");
  state.SetItemsProcessed(state.iterations() * kHouseSide * kHouseSide);
}

void BM_SethouseWord(benchmark::State& state) {
  if (!shared_world().ready) {
    state.SkipWithError("the level could not be made");
    return;
  }
  const std::string line = "sh " + std::string(kAccount) + " " + std::to_string(kHouseSide) + " " +
                           std::to_string(kHouseSide);
  SMap* map = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    map = bare_house();
    state.ResumeTiming();
    do_command(0, line);
  }
  if (!map || hooks_of_the_house(*map) != kHouseSide * kHouseSide) state.SkipWithError("the word set no house");
  state.SetItemsProcessed(state.iterations() * kHouseSide * kHouseSide);
}

BENCHMARK(BM_AddFeatAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SethouseWord)->Unit(benchmark::kMicrosecond);

}  // namespace
