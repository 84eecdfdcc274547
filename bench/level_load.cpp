// A server level loading as a player's entry loads it: its level file, its feature file and
// its item file of 2,000 or 20,000 items, against loading the level file alone in the same
// run (what the items add is the difference). The same bench built on an earlier tree
// gives the ratio to the earlier way of reading items.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_folder.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/program.h"
#include "world/levels/smap.h"

namespace {

bool write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

constexpr int kSize = 250;
constexpr int kLevel = 1;
constexpr int kGrass = 95;
constexpr int kCodes[] = {0x101, 0x102, 0x103, 0x150, 0x1f3};

// The level file and an item file of `items` lines: piles of one to three items spread over
// the level, one in ten owned.
struct LevelFolder {
  explicit LevelFolder(int items) {
    dir = make_bench_folder("level_load");
    if (dir.empty()) return;
    program_kind = PROGRAM_SERVER;
    log_file_name = "/dev/null";
    for (int code : kCodes) wl.defs[code] = std::make_unique<item_def_struct>(code, "thing", ITEM_MISC);
    CMap map;
    map.set_size(kSize, kSize, false);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) map.set_tile(x, y, kGrass);
    map.level = kLevel;
    map.map_dir = dir;
    std::string lines;
    for (int i = 0; i < items; ++i) {
      const int cell = (i / 2 * 7919) % (kSize * kSize);
      char line[96];
      std::snprintf(line, sizeof line, "ITEM %08x %d %d %d%s\n", kCodes[i % 5], 1 + i % 3, cell % kSize, cell / kSize,
                    i % 10 == 0 ? " Owner" : "");
      lines += line;
    }
    SMap level;
    level.level = kLevel;
    level.map_dir = dir;
    ok = map.save_map() == 0 && write_file(level.get_items_filename(), lines) &&
         write_file(dir + "/lvl001.fea", "");
  }
  ~LevelFolder() { remove_bench_folder(dir); }
  std::string dir;
  bool ok = false;
};

LevelFolder& folder(int items) {
  static LevelFolder small(2000), large(20000);
  return items == 2000 ? small : large;
}

void BM_LevelLoad(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  LevelFolder& f = folder(items);
  if (!f.ok) return state.SkipWithError("the level's files could not be written");
  long piled = 0;
  for (auto _ : state) {
    auto map = std::make_unique<SMap>();
    map->map_dir = f.dir;
    if (map->load(kLevel) != 0) return state.SkipWithError("the level did not load");
    map->load_features();
    map->load_items();
    state.PauseTiming();
    piled = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) piled += map->get_item_qty(x, y) > 0;
    map.reset();
    state.ResumeTiming();
  }
  state.counters["piles"] = static_cast<double>(piled);
  state.counters["items"] = items;
}

BENCHMARK(BM_LevelLoad)->ArgName("items")->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
// The level file alone, no feature or item file read: what a load costs whatever lies on
// the ground.
void BM_LevelFileOnly(benchmark::State& state) {
  LevelFolder& f = folder(2000);
  if (!f.ok) return state.SkipWithError("the level's files could not be written");
  for (auto _ : state) {
    auto map = std::make_unique<SMap>();
    map->map_dir = f.dir;
    if (map->load(kLevel) != 0) return state.SkipWithError("the level did not load");
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelFileOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
