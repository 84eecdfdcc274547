#pragma once
// The cast line a client (or a rule casting for him) sends: "M" and up to six numbers,
// spell, success flag, aimed x and y, target id and aim time. How many numbers it holds
// decides the target; lines of any other length than 2, 4, 5 or 6 numbers are refused.
#include <string>

struct CastLine {
  int count = 0;  // numbers read, 0 to 6
  int spell = 0, success = 0, x = 0, y = 0, target = -1;
  int aim_ms = 1000;  // the client's time spent aiming; 1000 when not sent

  bool usable() const { return count == 2 || count >= 4; }
  bool aimed() const { return count >= 3; }
  // A creature id was named (a negative id names none).
  bool names_target() const { return count >= 5 && target >= 0; }
};

CastLine read_cast_line(const std::string& line);
