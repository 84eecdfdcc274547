#pragma once
// A player who steps onto another player's square is sent back ten tenth steps of the
// real drelsv's timer later. A test lets that time pass on the server's clock, a tenth at
// a time with a question of the walker's between, until his bounce has come: every bounce
// the server set before his has come by then too, and the test waited for no time.
#include <string>
#include <vector>

#include "tests/server/clock_shift_control.h"
#include "tests/server/test_client.h"

// The server's answer "L level x y" to the client's position question "^ i"; "" when none
// came. The lines before it go to `before`, when given.
inline std::string ask_position(TestClient& client, std::vector<std::string>* before = nullptr) {
  client.send("^ i");
  std::string line;
  while (client.receive(line)) {
    if (line.rfind("L ", 0) == 0) return line;
    if (before) before->push_back(line);
  }
  return "";
}

// How many tenths of the server's clock a bounce is waited for at most: a few seconds.
inline constexpr int BOUNCE_WAIT_TENTHS = 100;

// `walker`, standing on (from_x, from_y) of the level, steps onto (to_x, to_y), where
// another player stands, and is waited for until the server sends him back: the square
// it sent him to, "x y", or "" when it did not within BOUNCE_WAIT_TENTHS.
inline std::string bounce_back(ClockShiftControl& clock, TestClient& walker, int level, int from_x, int from_y,
                               int to_x, int to_y) {
  walker.send("m " + std::to_string(to_x) + " " + std::to_string(to_y) + " " + std::to_string(level) + " " +
              std::to_string(from_x) + " " + std::to_string(from_y) + " 1");
  const std::string sent_back = "m -1 ";
  for (int tenth = 0; tenth < BOUNCE_WAIT_TENTHS; ++tenth) {
    if (!clock.advance(100)) return "";
    std::vector<std::string> lines;
    if (ask_position(walker, &lines).empty()) return "";
    for (const std::string& line : lines) {
      if (line.rfind(sent_back, 0) != 0) continue;
      const size_t x_end = line.find(' ', sent_back.size());
      const size_t y_end = line.find(' ', x_end + 1);
      return line.substr(sent_back.size(), y_end - sent_back.size());
    }
  }
  return "";
}
