#pragma once
// Moves the clock of a real drelsv that a test runs, so that seconds or minutes of server
// time pass without the test waiting for them: the server is started with the clock
// library preloaded (tests/clock_shift/), which adds the milliseconds held in a file of
// the server's folder to every monotonic clock reading. The shift only ever grows.
//
//   ServerHarness server;
//   ClockShiftControl clock(server);  // before the start
//   ASSERT_TRUE(server.start_listening());
//   clock.advance(1000);
#include <cstdint>
#include <string>

class ServerHarness;

class ClockShiftControl {
 public:
  explicit ClockShiftControl(ServerHarness& server);
  // Moves the server's clock on by `ms`; false when the shift could not be written.
  bool advance(int64_t ms);
  // A minute on: the new characters an account made before no longer count against the few
  // it may make a minute (server/sessions/creation_limits.h). Each test of a suite sharing
  // one server starts so, to make its characters whatever the tests before it made.
  bool next_minute() { return advance(60 * 1000); }
  int64_t shifted_ms() const { return shift_ms_; }

 private:
  std::string file_;
  int64_t shift_ms_ = 0;
};
