#pragma once
// A newcomer's walk down into the Old Well on the real drelsv: the cave filled as a server
// that has run a while finds it, the character set at the foot of the well house's stairs,
// and the position question a walk asks after each step.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace old_well {

constexpr int LEVEL = 2, STAIRS_X = 4, STAIRS_Y = 3;

// A level loaded when its first player comes starts empty and its spawners fill it over
// minutes: a word of the test's own ("fill the cave") fills them at once. Before the start.
inline void add_filling_word(ServerHarness& server) {
  spit(server.path("scripts/zz_old_well_test.lua"),
       "function local_chat(id, text)\n"
       "  if text == \"fill the cave\" then kickstart_spawners(2) send_message(id, \"cave filled\") end\n"
       "end\n");
}

inline bool fill(TestClient& player) {
  player.send("T fill the cave");
  for (std::string line; player.receive(line);)
    if (line.find("cave filled") != std::string::npos) return true;
  return false;
}

// The saved character, who stood where a new one starts (the temple), stands at the foot of
// the stairs as one who came down them.
inline ::testing::AssertionResult put_at_the_stairs(std::string& player_file) {
  const std::string in_town = "\nX=7\nY=7\nZ=1\n";
  const size_t at = player_file.find(in_town);
  if (at == std::string::npos) return ::testing::AssertionFailure() << "not in the temple:\n" << player_file;
  player_file.replace(at, in_town.size(),
                      "\nX=" + std::to_string(STAIRS_X) + "\nY=" + std::to_string(STAIRS_Y) + "\nZ=" +
                          std::to_string(LEVEL) + "\n");
  return ::testing::AssertionSuccess();
}

// Asks where he stands and reads to the answer, handing every line on the way to `note`.
inline bool read_to_position(TestClient& c, const std::function<void(const std::string&)>& note, int& level,
                             int& x, int& y) {
  c.send("^ i");
  for (std::string line; c.receive(line);) {
    note(line);
    if (line.rfind("L ", 0) == 0) {
      std::istringstream in(line.substr(2));
      in >> level >> x >> y;
      return true;
    }
  }
  return false;
}

}  // namespace old_well
