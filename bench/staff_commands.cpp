// Dungeon-master words per second through do_command, each with its log line, for a
// dungeon master in the game with a client connected to his slot (drained now and then):
// "pvplootsplit", the last word of the staff table's order, against "sms x", the first, in
// the same run. Both are echoed and answer with at most one line, so the difference is the
// cost of reaching the word: the player table, the script hook, the game-master set and
// the dungeon master's table.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_commands.h"
#include "world/creatures/player.h"

namespace {

struct StaffWorld {
  StaffWorld() {
    ready = folder.ok && players.connect(1);
    player_table[0].dm = true;
  }
  BenchFolder folder;
  BenchPlayers players;
  bool ready = false;
};

StaffWorld& shared_world() {
  static StaffWorld w;
  return w;
}

void run(benchmark::State& state, const std::string& line) {
  StaffWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the dungeon master's connection could not be made");
    return;
  }
  // Each must bring its echo, and at most one line besides.
  time_command(state, w.players, line, 1, 2);
}

void BM_SmsFirst(benchmark::State& state) { run(state, "sms x"); }
void BM_PvplootsplitLast(benchmark::State& state) { run(state, "pvplootsplit"); }

BENCHMARK(BM_SmsFirst);
BENCHMARK(BM_PvplootsplitLast);

}  // namespace
