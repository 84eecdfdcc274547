#pragma once
// The server's clock and timers run in the test process on a clock the test sets, in a
// temporary working folder holding the server's data folders.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/config.h"
#include "common/log.h"
#include "common/program.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "services/game_clock.h"
#include "services/server_state.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"
#include "tests/server/fake_levels.h"
#include "tests/server/saved_server_globals.h"

class ServerClock : public ::testing::Test {
 protected:
  void SetUp() override {
    program_kind = PROGRAM_SERVER;
    log_file_name = dir.file("sv_log.txt");
    for (const char* folder : {"etc", "sdat", "splayers"}) platform::make_directories(dir.file(folder));
    vars.set_file_name("etc/vars.txt");
    platform::set_fake_clock(0);
    start_clock = 0;
    start_game_clock();
  }

  // Sets the clock to `ms` after start and takes it into the server clock.
  void clock_at(int64_t ms, int64_t loop_start_second = 0) {
    platform::set_fake_clock(ms);
    update_clock(loop_start_second);
  }

  SavedGlobals saved;
  SavedServerGlobals server_saved;
  TempDir dir{true};
  FakeLevels levels;
};
