// Random level generation, one level per iteration, for each layout (caves, rooms),
// against filling a level of the same size with wall in the same run; and the resident
// memory of fifty generated levels loaded through the level table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_folder.h"
#include "bench/resident_memory.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "common/utils.h"
#include "platform/random.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

// The program's network object: unloading a level sends through it.
Socket net(1);

namespace {

constexpr int kLoadedLevels = 50;
const char* const kTiles = "46,35,37,95,42";

void install_tables() {
  program_kind = PROGRAM_SERVER;
  log_file_name = "/dev/null";
  for (int n = 0; n < NUM_MAP_TILES; ++n) tiledata.map_tiles[static_cast<size_t>(n)].gfx_tile = n;
  tiledata.map_tiles[35].blocking = TERRAIN_WALL;
  tiledata.map_tiles[37].blocking = TERRAIN_WALL;
  for (int base : {270, 273}) wl.defs[base] = std::make_unique<item_def_struct>(base, "chest", ITEM_MISC);
}

void generate(benchmark::State& state, int type) {
  install_tables();
  platform::seed_random(11);
  int width = 0;
  for (auto _ : state) {
    SMap map;
    map.mk_random(40, 0, 4, 6, type, kTiles, "52", 3);
    width = map.width;
    benchmark::DoNotOptimize(map.tile_grid[0]);
  }
  if (width < 3) state.SkipWithError("no level was generated");
}
void BM_GenerateCaves(benchmark::State& state) { generate(state, 2); }
void BM_GenerateRooms(benchmark::State& state) { generate(state, 3); }

// The baseline: a level of the generator's size filled with wall.
void BM_FillLevelWithWall(benchmark::State& state) {
  install_tables();
  for (auto _ : state) {
    SMap map;
    map.set_size(150, 150, false);
    map.wall_tile = 35;
    map.fill_with_wall(0);
    benchmark::DoNotOptimize(map.tile_grid[0]);
  }
}


// Fifty random levels (caves and rooms in turn) from the table, loaded fully through the
// level table as players would make the server load them.
void BM_ResidentWithFiftyLoadedLevels(benchmark::State& state) {
  install_tables();
  const std::filesystem::path dir = make_bench_folder("random_levels");
  if (dir.empty()) return state.SkipWithError("no folder for the levels' files");
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::filesystem::create_directories("sdat");
  std::string table;
  for (int n = 0; n < kLoadedLevels; ++n)
    table += "lvl=" + std::to_string(100 + n) + " p=4 x=6 t=" + (n % 2 ? "3" : "2") + " m=1 ts=" + kTiles +
             " l=52 c=0 q=3 n=Bench\n";
  std::FILE* f = std::fopen("sdat/random.txt", "w");
  if (f) {
    std::fputs(table.c_str(), f);
    std::fclose(f);
  }
  platform::seed_random(5);
  double total = 0;
  for (auto _ : state) {
    const long before = resident_kb();
    int loaded = 0;
    for (int n = 0; n < kLoadedLevels; ++n) loaded += load_map(100 + n, true, -1) == 0;
    const long after = resident_kb();
    if (loaded != kLoadedLevels || before < 0 || after < 0) state.SkipWithError("the levels did not load");
    total = static_cast<double>(after - before);
    for (int n = 0; n < kLoadedLevels; ++n) unload_map(100 + n, true);
  }
  state.counters["resident_KB_50_levels"] = total;
  state.counters["resident_KB_per_level"] = total / kLoadedLevels;
  std::filesystem::current_path(home);
  remove_bench_folder(dir);
}

}  // namespace

// First, before the other benches have freed memory the allocator would hand out again.
BENCHMARK(BM_ResidentWithFiftyLoadedLevels)->Iterations(1);
BENCHMARK(BM_GenerateCaves);
BENCHMARK(BM_GenerateRooms);
BENCHMARK(BM_FillLevelWithWall);
