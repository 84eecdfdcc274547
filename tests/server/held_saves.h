#pragma once
// The save's thread of a real drelsv held at the sync of its temporaries, as a slow disk
// holds it (DREL_HOLD_AT, common/crash_points.h), from hold() until release() or the end of
// the test. Declared after the server, so that it lets go before the server stops.
//
//   ServerHarness server;
//   HeldSaves saves{server};  // before the start
//   ASSERT_TRUE(server.start_listening());
//   saves.hold();
#include <filesystem>
#include <string>
#include <system_error>

#include "common/crash_points.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"

class HeldSaves {
 public:
  explicit HeldSaves(ServerHarness& server) : server_(server) {
    server.set_environment("DREL_HOLD_AT", "temporary sync");
  }
  ~HeldSaves() { release(); }
  HeldSaves(const HeldSaves&) = delete;
  HeldSaves& operator=(const HeldSaves&) = delete;

  void hold() { spit(server_.path(HOLD_FILE), ""); }
  // Whether a batch is held now (it said so in the hold file).
  bool holding() { return server_.file_once_holding(HOLD_FILE, "held").find("held") != std::string::npos; }
  void release() {
    std::error_code ignored;
    std::filesystem::remove(server_.path(HOLD_FILE), ignored);
  }

 private:
  ServerHarness& server_;
};
