#pragma once
// The jail of the bundled server.cfg ("38,24,1"): the middle square of Riverford's closed
// cell, three squares by three inside the walls of the town's jail; and the lines of a
// player file that keep a square.
#include <cstdlib>
#include <string>

inline constexpr int CELL_X = 38, CELL_Y = 24;
inline const std::string IN_THE_CELL = "L 1 38 24";

// A square of the cell on level 1.
inline bool in_the_cell(int x, int y) { return std::abs(x - CELL_X) <= 1 && std::abs(y - CELL_Y) <= 1; }

// The square a player file keeps.
inline std::string square_in_file(int level, int x, int y) {
  return "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\nZ=" + std::to_string(level) + "\n";
}
