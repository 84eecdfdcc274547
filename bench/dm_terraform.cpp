// A dungeon master's "tf 250 250 <tile>" on a loaded 250 x 250 level that no client
// watches (his slot has no connection, so every "N t" line is dropped by the transport),
// through do_command as he types it and then a step a pass as the main loop runs it, to its
// end, against the 62,500 set_and_send_new_tile calls alone in the same run. The difference
// is what the word costs beyond the tiles it sets: the dispatch, the clipping and the
// steps. Its counter longest_pass_cpu_us is the most processor time one pass spent on it.
//
// BM_TerraformPasses runs the same word as the main loop's passes do, each pass ending as
// the loop's does: the level files of the levels the pass changed are handed to the store
// of waiting files and the save's thread writes them behind the loop. BM_TerraformPassesAsBefore
// is the way the loop wrote them until now, in the same run: on the loop, each made durable
// there before the pass went on. Counters: the longest pass in wall time and in processor
// time (ms) and the passes of one terraform; the ratio of the two longest is the change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/bench_dm_level.h"
#include "bench/bench_server.h"
#include "bench/brief_run.h"
#include "bench/staff_steps.h"
#include "common/data/tiles.h"
#include "common/program.h"
#include "platform/cpu_time.h"
#include "platform/state_store.h"
#include "server/world_save.h"
#include "social/commands.h"
#include "social/staff_jobs.h"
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
    if (!make_dm_level(kLevel, kSide, kTiles[0], 0, 0) || !start_saving()) return;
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

// The longest pass of the terraforms measured, in wall and processor time (ms), and the
// passes they took.
struct TerraformPassTimes {
  double longest_wall_ms = 0, longest_cpu_ms = 0;
  int64_t passes = 0;
};

// One terraform pass by pass, each pass ended by the level files' save and the save points
// as the main loop ends it.
void terraform_by_passes(const std::string& line, TerraformPassTimes& times) {
  bool typed = false;
  while (!typed || staff_job_running(0)) {
    const auto wall = std::chrono::steady_clock::now();
    const int64_t cpu_us = platform::thread_usage().cpu_us;
    if (typed)
      run_staff_jobs();
    else
      do_command(0, line);
    typed = true;
    save_edited_levels();
    run_saves();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - wall;
    times.longest_wall_ms = std::max(times.longest_wall_ms, took.count());
    times.longest_cpu_ms =
        std::max(times.longest_cpu_ms, static_cast<double>(platform::thread_usage().cpu_us - cpu_us) / 1000);
    ++times.passes;
  }
}

// The terraforms with the store of waiting files open (the server's way) or closed (every
// file written at once on the loop, the way the level files were written until now). One
// terraform first, unmeasured: the first save point makes every small file once.
void terraform_passes(benchmark::State& state, bool store_open) {
  if (!shared_world().ready) {
    state.SkipWithError("the level could not be made");
    return;
  }
  finish_world_save();
  if (store_open)
    platform::open_state_store();
  else
    platform::close_state_store();
  const std::string lines[2] = {"tf 250 250 " + std::to_string(kTiles[0]), "tf 250 250 " + std::to_string(kTiles[1])};
  int round = 0;
  TerraformPassTimes warming, times;
  terraform_by_passes(lines[++round % 2], warming);
  finish_world_save();
  for (auto _ : state) {
    terraform_by_passes(lines[++round % 2], times);
    // What the save's thread still has is written before the next terraform, untimed.
    state.PauseTiming();
    finish_world_save();
    state.ResumeTiming();
  }
  platform::open_state_store();
  if (platform::read_state_file(get_loaded_map(kLevel)->get_filename()) != get_loaded_map(kLevel)->level_file_bytes())
    state.SkipWithError("the level file does not hold the terraformed level");
  state.counters["longest_pass_ms"] = times.longest_wall_ms;
  state.counters["longest_pass_cpu_ms"] = times.longest_cpu_ms;
  state.counters["passes"] =
      static_cast<double>(times.passes) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_TerraformPasses(benchmark::State& state) { terraform_passes(state, true); }
void BM_TerraformPassesAsBefore(benchmark::State& state) { terraform_passes(state, false); }

BENCHMARK(BM_SetAndSendNewTileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerraformWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerraformPasses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(unless_brief(20, 1));
BENCHMARK(BM_TerraformPassesAsBefore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(unless_brief(20, 1));

}  // namespace
