// Slash commands per second through do_command for a player in the game with a client
// connected to his slot (drained now and then), four more players on line: "setdm 7",
// whose word stands near the end of the command table's order, against "global maybe",
// early in it, in the same run. Both are echoed and answer with one line, and neither
// changes anything, so the difference is the cost of finding the word. And "who" from a
// dungeon master, who is sent a detailed line for each of the five and the count, against
// the same "global maybe".
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_commands.h"
#include "world/creatures/player.h"

namespace {

struct CommandWorld {
  CommandWorld() { ready = folder.ok && players.connect(MAX_PLAYERS); }
  BenchFolder folder;
  BenchPlayers players;
  bool ready = false;
};

CommandWorld& shared_world() {
  static CommandWorld w;
  return w;
}

// `lines`: what the command sends, its echo included.
void run(benchmark::State& state, const std::string& line, int lines = 2) {
  CommandWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the player's connection could not be made");
    return;
  }
  // Each must bring exactly its lines.
  time_command(state, w.players, line, lines, lines);
}

void BM_SetdmNearTheEnd(benchmark::State& state) { run(state, "setdm 7"); }
void BM_GlobalEarly(benchmark::State& state) { run(state, "global maybe"); }
void BM_WhoForADungeonMaster(benchmark::State& state) {
  player_table[0].dm = true;
  run(state, "who", 2 + MAX_PLAYERS);
  player_table[0].dm = false;
}

BENCHMARK(BM_GlobalEarly);
BENCHMARK(BM_SetdmNearTheEnd);
BENCHMARK(BM_WhoForADungeonMaster);

}  // namespace
