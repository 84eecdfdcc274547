// Item use on the bundled world's town, each against its baseline in the same run:
// - a "U" line for an item without a behaviour of its own ("M You can't use that here.")
//   through process_packet, against a "U" line refused at parsing (one number short);
// - a "U" line that the bundled use script of the pocket watch handles, against one call
//   of an empty script hook (check_achievement) through the script host.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

#include "bench/bench_scripts.h"
#include "bench/bench_server.h"
#include "common/items/item.h"
#include "server/dispatcher.h"
#include "server/script_host.h"
#include "services/script_hooks.h"
#include "tests/server/in_process_world.h"

namespace {

constexpr int kX = 20, kY = 8;
constexpr int kDrainEvery = 16;
constexpr int SEXTANT = 0x107, POCKET_WATCH = 0x13e;

struct ItemUseWorld {
  ItemUseWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1)) return;
    world.place_player(0, "Bencher", kX, kY);
    player_inventories[0].add(Item(SEXTANT), 1);
    player_inventories[0].add(Item(POCKET_WATCH), 1);
    init_scripts();
    ready = lua_state && script_function_defined("use_13e") && script_function_defined("check_achievement");
  }
  ~ItemUseWorld() { close_scripts(); }

  // Reads what the client was sent; the number of lines.
  int drain() { return players.drain(0); }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

ItemUseWorld& shared_world() {
  static ItemUseWorld w;
  return w;
}

// Runs the line through the dispatcher for every iteration; skips unless one run of it
// sends as many lines as expected.
void run_line(benchmark::State& state, const std::string& line, int lines_per_run) {
  ItemUseWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world, its scripts or the client did not load");
    return;
  }
  w.drain();
  process_packet(0, line);
  if (w.drain() != lines_per_run) {
    state.SkipWithError("the line did not get the answer it is measured for");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    process_packet(0, line);
    if (++n % kDrainEvery == 0) w.drain();
  }
  w.drain();
}

void BM_UseWithoutBehaviour(benchmark::State& state) {
  run_line(state, "U 107 20 8 1 0", 1);
}

void BM_UseRefusedAtParsing(benchmark::State& state) {
  run_line(state, "U 107 20 8 1", 0);
}

void BM_UseScripted(benchmark::State& state) {
  run_line(state, "U 13e 20 8 1 0", 1);
}

void BM_EmptyHook(benchmark::State& state) {
  if (!shared_world().ready) {
    state.SkipWithError("the bundled world or its scripts did not load");
    return;
  }
  const std::string name = "tame221";
  for (auto _ : state) benchmark::DoNotOptimize(script_check_achievement(0, name));
}

BENCHMARK(BM_UseWithoutBehaviour);
BENCHMARK(BM_UseRefusedAtParsing);
BENCHMARK(BM_UseScripted);
BENCHMARK(BM_EmptyHook);

}  // namespace
