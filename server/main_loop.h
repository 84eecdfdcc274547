#pragma once
// The server's one loop: every 10 ms it updates the clock, accepts a waiting connection,
// lets the next slice of the monsters act, runs the timers and reads at most one message
// from each connected player.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/monster_round.h"

// A round of the monsters' tick is spread over this many passes: at 10 ms or more a pass,
// it ends well within the tick's 250 ms.
constexpr int PASSES_PER_MONSTER_ROUND = 8;
// A pass's slice of the round ends once its creatures have taken this long, a tenth of the
// pass; the rest of its share waits for the next. Rounds of up to 25 ms of work still
// end within the tick's 250 ms.
constexpr int64_t MONSTER_SLICE_BUDGET_US = 1000;

// How long a local server (started with "local") waits for its first connection.
constexpr int LOCAL_SERVER_WAIT_SECONDS = 120;

class MainLoop {
 public:
  // The loop begins now: curr_tenths counts from this second.
  MainLoop();

  // One pass, without its sleep.
  void pass();
  // Registry entries the monsters' tick walked on the last pass.
  size_t monsters_walked_last_pass() const { return monster_round_.last_slice(); }

 private:
  void read_from(int slot);

  int64_t loop_start_second_;
  MonsterRound monster_round_{PASSES_PER_MONSTER_ROUND, {MONSTER_SLICE_BUDGET_US}};
  bool anybody_connected_ = false;
  std::string message_;
};

// Runs passes 10 ms apart until quit_flag is set, taking the console's stop signals.
void run_main_loop();
