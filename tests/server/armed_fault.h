#pragma once
// A real drelsv whose one call of a save fails once (DREL_CRASH_AT), counted from a moment
// the test chooses. Every start makes a save point of its own five seconds into the
// server's clock (the small files of etc/ and the levels' items, written for the first
// time): on a loaded machine it comes before a login or after it, and a fault counted from
// the start would meet it or the save the test means as it happens. The server is started
// past it instead: the clock is moved on and the test waits for it to land (its files are
// logged, DREL_REPORT_WRITES). The fault then counts only the calls made once armed.
//
//   ServerHarness server;
//   ClockShiftControl clock(server);
//   ASSERT_NO_FATAL_FAILURE(start_past_first_save(server, clock, "temporary write:1:EIO"));
//   arm_fault(server);  // the next save's first write fails
#include <gtest/gtest.h>

#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/server_harness.h"

// The file whose presence arms the fault (DREL_CRASH_ARMED).
inline constexpr const char* FAULT_ARMED_FILE = "crash_armed";

// Started with the fault ("": none), listening, the start's own save point on disk.
inline void start_past_first_save(ServerHarness& server, ClockShiftControl& clock, const std::string& crash_at) {
  server.set_environment("DREL_CRASH_AT", crash_at);
  server.set_environment("DREL_CRASH_ARMED", server.path(FAULT_ARMED_FILE));
  server.set_environment("DREL_REPORT_WRITES", "1");
  server.remove_file(FAULT_ARMED_FILE);
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(clock.advance(6000));
  ASSERT_TRUE(server.wait_for_log("written behind the loop: ")) << server.log();
}

// From now on the fault's calls count.
inline void arm_fault(ServerHarness& server) { spit(server.path(FAULT_ARMED_FILE), ""); }
