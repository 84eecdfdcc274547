// Level costs the server pays often: loading and saving a full 250 x 250 level (each
// against moving the same file's bytes), and line of sight at its full reach of 12 rings
// (against reading the opacity of the same 625 cells once).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "common/data/tiles.h"
#include "common/program.h"
#include "platform/atomic_file.h"
#include "platform/random.h"
#include "platform/textfile.h"
#include "world/levels/cmap.h"

namespace {

constexpr int kSize = 250;
constexpr int kWall = 35, kFloor = 46, kGrass = 95, kWater = 249;

void install_tiles() {
  for (int n = 0; n < NUM_MAP_TILES; ++n) tiledata.map_tiles[n].gfx_tile = n;
  tiledata.map_tiles[kWall].blocking = TERRAIN_WALL;
  tiledata.map_tiles[kWall].opaque = 1;
  tiledata.map_tiles[kWater].blocking = TERRAIN_WATER;
  tiledata.map_tiles[300].elevation = 1;
  tiledata.underneath_46 = {81};
}

// A surface level as levels are drawn: grass with scattered trees and flowers, a river,
// walled buildings with floors, and a few hills.
void draw_realistic(CMap& map) {
  map.set_size(kSize, kSize, false);
  platform::Rand15 rng(7);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int r = rng.next() % 100;
      map.set_tile(x, y, r < 6 ? TILE_FOREST : r < 8 ? 96 + r : kGrass);
    }
  for (int y = 0; y < kSize; ++y)
    for (int x = 120 + (y / 10) % 5; x < 126 + (y / 10) % 5; ++x) map.set_tile(x, y, kWater);
  for (int b = 0; b < 40; ++b) {
    const int x0 = rng.next() % 230, y0 = rng.next() % 230, w = 5 + rng.next() % 15, h = 5 + rng.next() % 15;
    for (int x = x0; x < x0 + w && x < kSize; ++x)
      for (int y = y0; y < y0 + h && y < kSize; ++y)
        map.set_tile(x, y, x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1 ? kWall : kFloor);
  }
  for (int h = 0; h < 10; ++h) map.set_region(rng.next() % 240, rng.next() % 240, rng.next() % 250, rng.next() % 250, h + 1);
  map.name = "Bench Fields";
  map.calc_under_tiles();
}

// A temporary server level folder holding one level file.
struct LevelFolder {
  LevelFolder() {
    dir = make_bench_folder("levels");
    if (dir.empty()) return;
    program_kind = PROGRAM_SERVER;
    install_tiles();
    CMap map;
    draw_realistic(map);
    map.level = 1;
    map.map_dir = dir;
    ok = map.save_map() == 0;
    path = map.get_filename();
    bytes = platform::read_binary_file(path).value_or("");
  }
  ~LevelFolder() { remove_bench_folder(dir); }
  std::string dir, path, bytes;
  bool ok = false;
};

LevelFolder& folder() {
  static LevelFolder f;
  return f;
}

// The bench level loaded from its file; a failed load fails the bench.
CMap loaded_level(benchmark::State& state) {
  LevelFolder& f = folder();
  CMap map;
  map.map_dir = f.dir;
  if (!f.ok || map.load(1) != 0 || map.width != kSize) state.SkipWithError("the level did not load");
  return map;
}

// The file's bytes; a missing file fails the bench.
const LevelFolder& level_bytes(benchmark::State& state) {
  LevelFolder& f = folder();
  if (!f.ok || f.bytes.size() < 1000) state.SkipWithError("no level file");
  return f;
}

void BM_LoadLevel(benchmark::State& state) {
  const LevelFolder& f = folder();
  loaded_level(state);
  for (auto _ : state) {
    CMap fresh;
    fresh.map_dir = f.dir;
    if (fresh.load(1) != 0) {
      state.SkipWithError("a load failed");
      break;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(f.bytes.size());
}
BENCHMARK(BM_LoadLevel);

void BM_ReadLevelBytes(benchmark::State& state) {
  const LevelFolder& f = level_bytes(state);
  for (auto _ : state) benchmark::DoNotOptimize(platform::read_binary_file(f.path));
}
BENCHMARK(BM_ReadLevelBytes);

void BM_SaveLevel(benchmark::State& state) {
  CMap map = loaded_level(state);
  for (auto _ : state) {
    if (map.save_map() != 0) {
      state.SkipWithError("a save failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveLevel);

// The same bytes through the same atomic replacement (temporary file, sync, rename).
void BM_WriteLevelBytes(benchmark::State& state) {
  const LevelFolder& f = level_bytes(state);
  for (auto _ : state) {
    if (!platform::write_file_atomically(f.path, f.bytes)) {
      state.SkipWithError("a write failed");
      break;
    }
  }
}
BENCHMARK(BM_WriteLevelBytes);

// Encoding alone, against copying the same number of bytes.
void BM_EncodeLevel(benchmark::State& state) {
  CMap map = loaded_level(state);
  for (auto _ : state) benchmark::DoNotOptimize(map.level_file_bytes());
}
BENCHMARK(BM_EncodeLevel);

void BM_CopyLevelBytes(benchmark::State& state) {
  const LevelFolder& f = level_bytes(state);
  for (auto _ : state) {
    std::string copy = f.bytes;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyLevelBytes);

// Line of sight at ring 12. The target is the last cell the walk meets in ring 12, so the
// call examines every cell of the 25 x 25 square.
CMap sight_level(bool maze) {
  install_tiles();
  CMap map;
  map.set_size(60, 60, false);
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 60; ++y) {
      bool wall = maze && ((x % 4 == 0 && y % 7 != 3) || (y % 4 == 0 && x % 9 == 5));
      map.set_tile(x, y, wall ? kWall : kGrass);
    }
  return map;
}

void los(benchmark::State& state, bool maze) {
  const CMap map = sight_level(maze);
  const int x = 30, y = 30, tx = x - 12, ty = y - 11;
  if (map.get_tile(x, y) == kWall || !map.in_range(x, y, tx, ty, 12)) state.SkipWithError("bad fixture");
  for (auto _ : state) benchmark::DoNotOptimize(map.can_see_with_LOS(x, y, tx, ty, 12, false));
}
void BM_LineOfSightOpen(benchmark::State& state) { los(state, false); }
void BM_LineOfSightMaze(benchmark::State& state) { los(state, true); }
BENCHMARK(BM_LineOfSightOpen);
BENCHMARK(BM_LineOfSightMaze);

void BM_ReadSquareOpacity(benchmark::State& state) {
  const CMap map = sight_level(true);
  for (auto _ : state) {
    int opaque = 0;
    for (int dx = -12; dx <= 12; ++dx)
      for (int dy = -12; dy <= 12; ++dy) opaque += map.tile_is_opaque(map.get_tile(30 + dx, 30 + dy));
    benchmark::DoNotOptimize(opaque);
  }
}
BENCHMARK(BM_ReadSquareOpacity);

}  // namespace

namespace {

// The part of a load that recomputes the drawing layers, alone.
void BM_DerivedLayers(benchmark::State& state) {
  CMap map = loaded_level(state);
  for (auto _ : state) benchmark::DoNotOptimize(map.calc_under_tiles());
}
BENCHMARK(BM_DerivedLayers);

}  // namespace
