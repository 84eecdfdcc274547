// Slash commands per second through do_command for a player in the game with a client
// connected to his slot (drained now and then): "setdm 7", whose word stands near the end
// of the command table's order, against "global maybe", early in it, in the same run. Both
// are echoed and answer with one line, and neither changes anything, so the difference is
// the cost of finding the word.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_commands.h"
#include "world/creatures/player.h"

namespace {

struct CommandWorld {
  CommandWorld() { ready = folder.ok && players.connect(1); }
  BenchFolder folder;
  BenchPlayers players;
  bool ready = false;
};

CommandWorld& shared_world() {
  static CommandWorld w;
  return w;
}

void run(benchmark::State& state, const std::string& line) {
  CommandWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the player's connection could not be made");
    return;
  }
  // Each must bring exactly its echo and its one line.
  time_command(state, w.players, line, 2, 2);
}

void BM_SetdmNearTheEnd(benchmark::State& state) { run(state, "setdm 7"); }
void BM_GlobalEarly(benchmark::State& state) { run(state, "global maybe"); }

BENCHMARK(BM_GlobalEarly);
BENCHMARK(BM_SetdmNearTheEnd);

}  // namespace
