#pragma once
// What the slash-command benches share: a command line timed through do_command for the
// player of slot 0, whose client is drained now and then so that the sends never back up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench_server.h"
#include "platform/clock.h"
#include "social/commands.h"

// Times the line, once it has been seen to bring between `min_lines` and `max_lines` lines
// (its echo included) to the player; otherwise the bench is skipped with that error.
inline void time_command(benchmark::State& state, BenchPlayers& players, const std::string& line, int min_lines,
                         int max_lines) {
  constexpr int kDrainEvery = 64;
  players.drain();
  do_command(0, line);
  int received = 0;
  for (int tries = 0; tries < 20 && received < max_lines; ++tries) {
    platform::sleep_ms(10);
    received += players.drain(0);
  }
  if (received < min_lines || received > max_lines) {
    state.SkipWithError("the command did not send the lines it should");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    do_command(0, line);
    if (++n % kDrainEvery == 0) players.drain();
  }
  players.drain();
  state.SetItemsProcessed(state.iterations());
}
