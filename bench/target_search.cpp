// The monsters' search for a creature to attack on a crowded level: 860 creatures standing
// in 25 crowds of 35 over a 250 x 250 level, each searching within 10 squares, once for a
// kind none of them is (every creature near it is looked at) and once for their own kind
// (the nearest ring with one ends the search); and from points beside the crowds, whose
// nearest member is a few rings out. Each against the same searches walking
// every cell of the rings, as before, in the same run; counters: searches per pass of
// all 860.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_rat.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/program.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/sent_search.h"

namespace {

constexpr int kLevel = 7, kSize = 250, kFloor = 46;
constexpr int kRat = 0x205;
constexpr int kCrowds = 25, kPerCrowd = 35, kSight = 10;

struct CrowdedLevel {
  CrowdedLevel() {
    program_kind = PROGRAM_SERVER;
    log_file_name = "/dev/null";
    install_bench_rat(kRat);
    auto map = std::make_unique<SMap>();
    map->level = kLevel;
    map->set_size(kSize, kSize, false);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) map->set_tile(x, y, kFloor);
    for (int crowd = 0; crowd < kCrowds; ++crowd) {
      const int cx = kSize * (1 + 2 * (crowd % 5)) / 10, cy = kSize * (1 + 2 * (crowd / 5)) / 10;
      for (int i = 0; i < kPerCrowd; ++i) {
        const int x = cx + i % 6, y = cy + i / 6;
        Monster* m = monsters.add(sentient_ids.allocate(false), kRat, x, y, kLevel);
        if (m && map->set_sent_data(x, y, m->id, m->code, m) == 0) ids.push_back(m->id);
      }
    }
    levels[kLevel] = std::move(map);
  }
  std::vector<int> ids;
};

CrowdedLevel& crowded() {
  static CrowdedLevel level;
  return level;
}

void search_all(benchmark::State& state, int alignment, bool every_cell) {
  CrowdedLevel& c = crowded();
  if (c.ids.size() != static_cast<size_t>(kCrowds * kPerCrowd)) return state.SkipWithError("the crowds did not stand");
  SentSearch::walk_every_cell = every_cell;
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int id : c.ids) {
      const Monster* m = monsters.get_by_id(id);
      found += find_npc(m->x, m->y, kLevel, MON_MONSTER, alignment, kSight, NpcSearch::matching, id) >= 0;
    }
  }
  SentSearch::walk_every_cell = false;
  state.counters["searches_finding"] = found;
  state.counters["searches"] = static_cast<double>(c.ids.size());
}

// From points 3 to 12 squares beside each crowd, within 15 squares: the nearest of the
// crowd is a few rings out.
void search_from_beside(benchmark::State& state, bool every_cell) {
  CrowdedLevel& c = crowded();
  if (c.ids.size() != static_cast<size_t>(kCrowds * kPerCrowd)) return state.SkipWithError("the crowds did not stand");
  SentSearch::walk_every_cell = every_cell;
  int found = 0, searches = 0;
  for (auto _ : state) {
    found = searches = 0;
    for (int crowd = 0; crowd < kCrowds; ++crowd) {
      const int cx = kSize * (1 + 2 * (crowd % 5)) / 10, cy = kSize * (1 + 2 * (crowd / 5)) / 10;
      for (int d = 3; d <= 12; ++d, ++searches)
        found += find_npc(cx - d, cy + d % 4, kLevel, MON_MONSTER, ALIGN_EVIL, 15, NpcSearch::matching, -1) >= 0;
    }
  }
  SentSearch::walk_every_cell = false;
  state.counters["searches_finding"] = found;
  state.counters["searches"] = searches;
}

void BM_SearchFromBesideACrowd(benchmark::State& state) { search_from_beside(state, false); }
void BM_SearchFromBesideACrowdAsBefore(benchmark::State& state) { search_from_beside(state, true); }
BENCHMARK(BM_SearchFromBesideACrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchFromBesideACrowdAsBefore)->Unit(benchmark::kMicrosecond);

void BM_SearchFindingNone(benchmark::State& state) { search_all(state, ALIGN_GOOD, false); }
void BM_SearchFindingNoneAsBefore(benchmark::State& state) { search_all(state, ALIGN_GOOD, true); }
void BM_SearchFindingNeighbours(benchmark::State& state) { search_all(state, ALIGN_EVIL, false); }
void BM_SearchFindingNeighboursAsBefore(benchmark::State& state) { search_all(state, ALIGN_EVIL, true); }
BENCHMARK(BM_SearchFindingNone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchFindingNoneAsBefore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchFindingNeighbours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchFindingNeighboursAsBefore)->Unit(benchmark::kMicrosecond);

}  // namespace
