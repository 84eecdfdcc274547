// The server level's whole-level work on a full 250 x 250 level: counting monsters,
// finding a feature and writing the item file, each against one pass over the same grid's
// cells in the same run. Also the resident memory a loaded level costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/resident_memory.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/program.h"
#include "platform/random.h"
#include "world/creatures/monsters.h"
#include "world/levels/smap.h"

namespace {

constexpr int kSize = 250;
constexpr int kRat = 0x205;
constexpr int kMonsters = 2000;
constexpr int kBread = 0x101, kSword = 0x1f3, kTable = 0x150;
constexpr int kFloor = 46;
constexpr int kLevelsForMemory = 50;

void install_definitions() {
  program_kind = PROGRAM_SERVER;
  log_file_name = "/dev/null";
  wl.defs[kBread] = std::make_unique<item_def_struct>(kBread, "bread", ITEM_FOOD);
  wl.defs[kSword] = std::make_unique<item_def_struct>(kSword, "sword", ITEM_WEAPON);
  wl.defs[kTable] = std::make_unique<item_def_struct>(kTable, "table", ITEM_FURNISHING);
  MonsterBase& rat = monsters.bases[kRat - FIRST_MONSTER_CODE];
  rat.code = kRat;
  rat.name = "rat";
  rat.align = 'e';
  rat.hp = 10;
  rat.families = {2};
}

// ---- resident memory per loaded level ----

// A level as a load leaves it: tiles and their drawing layers, a few hundred items on the
// ground, some features and monsters.
std::unique_ptr<SMap> loaded_level(int n, int size, platform::Rand15& rng) {
  auto map = std::make_unique<SMap>();
  map->level = n;
  map->set_size(size, size, false);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) map->set_tile(x, y, kFloor);
  map->calc_under_tiles();
  for (int i = 0; i < 300; ++i) map->pile_item(rng.next() % size, rng.next() % size, 1, Item(kBread), false, -1, "");
  for (int i = 0; i < 60; ++i)
    map->add_feat(rng.next() % size, rng.next() % size, SIGN, 0, 0, 0, Item(0), "A sign");
  return map;
}

void resident_per_level(benchmark::State& state, int size) {
  install_definitions();
  platform::Rand15 rng(5);
  double per_level = 0;
  for (auto _ : state) {
    const long before = resident_kb();
    std::vector<std::unique_ptr<SMap>> kept;
    for (int i = 0; i < kLevelsForMemory; ++i) kept.push_back(loaded_level(i, size, rng));
    const long after = resident_kb();
    if (before < 0 || after < 0 || kept.back()->get_item_qty(0, 0) < 0) state.SkipWithError("no memory figures");
    per_level = static_cast<double>(after - before) / kLevelsForMemory;
  }
  state.counters["resident_KB_per_level"] = per_level;
}
void BM_ResidentPerLevel250(benchmark::State& state) { resident_per_level(state, 250); }
void BM_ResidentPerLevel100(benchmark::State& state) { resident_per_level(state, 100); }
// First, before the other benches have freed memory the allocator would hand out again.
BENCHMARK(BM_ResidentPerLevel250)->Iterations(1);
BENCHMARK(BM_ResidentPerLevel100)->Iterations(1);

// A full level: every cell has a pile (most of one record, some of two), one cell in a
// hundred a feature, 2,000 monsters; the feature the search looks for lies in the last cell.
struct FullLevel {
  FullLevel() {
    dir = make_bench_folder("smap");
    if (dir.empty()) return;
    install_definitions();
    map.level = 7;
    map.map_dir = dir;
    map.set_size(kSize, kSize, false);
    platform::Rand15 rng(99);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        map.set_tile(x, y, kFloor);
        const int r = rng.next() % 100;
        if (r < 70) map.pile_item(x, y, 1 + r, Item(kBread), false, -1, "");
        if (r >= 70) map.pile_item(x, y, 1, Item(kSword | (r % 8) << 12), false, -1, "Somebody");
        if (r >= 90) map.pile_item(x, y, 2, Item(kBread), false, -1, "");
        if (r == 3) map.add_feat(x, y, SIGN, r, 0, 0, Item(0), "A sign on the road");
        if (r == 4) map.add_feat(x, y, LV_CHANGE, rng.next() % 300, 0, 0, Item(0), "");
        ++items;
      }
    map.add_feat(kSize - 1, kSize - 1, TRIG_EXIT, 12345, 0, 0, Item(0), "");
    for (int i = 0; i < kMonsters; ++i) {
      const int x = rng.next() % kSize, y = rng.next() % kSize;
      if (map.get_sent_id_at(x, y) >= 0) continue;
      Monster* m = monsters.add(sentient_ids.allocate(false), kRat, x, y, map.level);
      if (m && map.set_sent_data(x, y, m->id, m->code, m) == 0) ++placed;
    }
  }
  ~FullLevel() { remove_bench_folder(dir); }
  std::string dir;
  SMap map;
  int items = 0;
  int placed = 0;
};

FullLevel& full() {
  static FullLevel level;
  return level;
}

// The full level; a level that did not fill as it should fails the bench.
SMap& full_level(benchmark::State& state) {
  FullLevel& f = full();
  if (f.items != kSize * kSize || f.placed < kMonsters * 9 / 10 || f.map.count_mon(kRat, 0, 0, 0, false) != f.placed)
    state.SkipWithError("the full level did not fill");
  return f.map;
}

// ---- counting monsters ----

void BM_CountMonWholeLevel(benchmark::State& state) {
  SMap& map = full_level(state);
  for (auto _ : state) benchmark::DoNotOptimize(map.count_mon(kRat, 0, 0, 0, false));
}
BENCHMARK(BM_CountMonWholeLevel);

void BM_CountMonByFamilyWholeLevel(benchmark::State& state) {
  SMap& map = full_level(state);
  for (auto _ : state) benchmark::DoNotOptimize(map.count_mon(2, 0, 0, 0, true));
}
BENCHMARK(BM_CountMonByFamilyWholeLevel);

// The baselines: one pass over a grid's cells, row by row, summing what `cell` makes of each.
template <class F>
void pass_over_cells(benchmark::State& state, F cell) {
  SMap& map = full_level(state);
  for (auto _ : state) {
    long sum = 0;
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) sum += cell(map, x, y);
    benchmark::DoNotOptimize(sum);
  }
}

// Counting the taken cells of the creature grid.
void BM_PassOverCreatureCells(benchmark::State& state) {
  pass_over_cells(state, [](const SMap& map, int x, int y) { return map.sentients.at(x, y) != 0; });
}
BENCHMARK(BM_PassOverCreatureCells);

// ---- finding a feature ----

void BM_GetXyForFeatureInLastCell(benchmark::State& state) {
  SMap& map = full_level(state);
  int x = 0, y = 0;
  if (map.get_xy_for_feature(TRIG_EXIT, 12345, x, y) != 0 || x != kSize - 1) state.SkipWithError("no feature");
  for (auto _ : state) benchmark::DoNotOptimize(map.get_xy_for_feature(TRIG_EXIT, 12345, x, y));
}
BENCHMARK(BM_GetXyForFeatureInLastCell);

// Counting the features.
void BM_PassOverFeatureCells(benchmark::State& state) {
  pass_over_cells(state, [](const SMap& map, int x, int y) { return map.features.at(x, y) != nullptr; });
}
BENCHMARK(BM_PassOverFeatureCells);

// ---- the item file ----

void BM_ItemFileText(benchmark::State& state) {
  SMap& map = full_level(state);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = map.items_text();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ItemFileText);

void BM_SaveItems(benchmark::State& state) {
  SMap& map = full_level(state);
  for (auto _ : state)
    if (map.save_items() != 0) state.SkipWithError("the item file was not written");
}
BENCHMARK(BM_SaveItems);

// Visiting every record of each pile.
void BM_PassOverPileCells(benchmark::State& state) {
  pass_over_cells(state, [](const SMap& map, int x, int y) {
    long qty = 0;
    for (const MapItem* p = map.piles.at(x, y); p; p = p->next) qty += p->qty;
    return qty;
  });
}
BENCHMARK(BM_PassOverPileCells);

}  // namespace
