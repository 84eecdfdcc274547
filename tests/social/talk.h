#pragma once
// Players of the real server talking: each line a player sends is followed by an emote of
// his whose echo marks the end of what the line brought him, so that a test reads exactly
// those lines and need not wait for lines that should not come.
#include <deque>
#include <string>

#include "tests/server/test_client.h"

namespace talk {

using Lines = std::deque<std::string>;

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

// The lines without the marks of the players near, whose emotes everyone near receives.
inline Lines without_marks(const Lines& lines) {
  Lines out;
  for (const std::string& l : lines)
    if (l.rfind("M \x17", 0) != 0 || l.find(" mark") == std::string::npos) out.push_back(l);
  return out;
}

inline bool has(const Lines& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}
// The lines that begin with one of the heads; the marks of other players left out.
inline Lines starting(const Lines& lines, const std::string& head) {
  Lines out;
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace talk
