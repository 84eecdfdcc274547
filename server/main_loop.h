#pragma once
// The server's one loop: every 10 ms it updates the clock, accepts a waiting connection,
// lets the monsters act on every eighth pass, runs the timers and reads at most one
// message from each connected player.
#include <cstdint>
#include <string>

// How long a local server (started with "local") waits for its first connection.
constexpr int LOCAL_SERVER_WAIT_SECONDS = 120;

class MainLoop {
 public:
  // The loop begins now: curr_tenths counts from this second.
  MainLoop();

  // One pass, without its sleep.
  void pass();

 private:
  void read_from(int slot);

  int64_t loop_start_second_;
  int pass_counter_ = 0;
  bool anybody_connected_ = false;
  std::string message_;
};

// Runs passes 10 ms apart until quit_flag is set, taking the console's stop signals.
void run_main_loop();
