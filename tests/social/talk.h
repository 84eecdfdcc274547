#pragma once
// Players of the real server talking: each line a player sends is followed by an emote of
// his whose echo marks the end of what the line brought him, so that a test reads exactly
// those lines and need not wait for lines that should not come.
#include <deque>
#include <string>

#include "tests/server/test_client.h"

namespace talk {

using Lines = std::deque<std::string>;

// A line a player types and the replies he should get, for tables of cases.
struct Step {
  std::string text;
  Lines expected;
};

// The emote mark's echo, as the player himself receives it (colour 23, his name, the mark).
inline std::string mark_echo(const std::string& name, const std::string& mark) { return "M \x17" + name + " " + mark; }

// Sends the line (none when empty), then a mark; the lines the client received before the
// mark's echo.
inline Lines say(TestClient& client, const std::string& name, const std::string& line) {
  static int marks = 0;
  if (!line.empty()) client.send(line);
  const std::string mark = "mark" + std::to_string(++marks);
  client.send("E " + mark);
  return client.receive_until(mark_echo(name, mark));
}

// What the client received since the last call (another player's lines among it).
inline Lines heard(TestClient& client, const std::string& name) { return say(client, name, ""); }

// The replies among the lines: messages, whispers and the dungeon-master mode's lines
// ("M", "W", "d"), without the marks of the players near (whose emotes everyone near
// receives) and the notices of players joining and leaving (grey, colour 24); the view
// and the other players' state lines left out.
inline Lines replies(const Lines& lines) {
  Lines out;
  for (const std::string& l : lines) {
    const bool reply = l.rfind("M ", 0) == 0 || l.rfind("W", 0) == 0 || l.rfind("d ", 0) == 0;
    const bool mark = l.rfind("M \x17", 0) == 0 && l.find(" mark") != std::string::npos;
    const bool notice = l.rfind("M \x18", 0) == 0;
    if (reply && !mark && !notice) out.push_back(l);
  }
  return out;
}


}  // namespace talk
