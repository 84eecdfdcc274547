#pragma once
// The squares a walker reaches from a square by his own steps: where a move the server
// forces on a player gives way when the square it names is taken, what makes up a closed
// room such as the jail's cell, and where a spell or an ability that carries another
// creature may set it down. Walls, water, furnishing, a closed door and a raised barrier
// stop him; other creatures do not, since they only stand in the way for now.
#include <vector>

#include "common/utils.h"
#include "world/levels/mover.h"

class SMap;

// How many steps from the square it names a forced move may give way.
constexpr int GIVE_WAY_STEPS = 3;

// The squares a mover reaches from (x, y) in at most `steps` steps (a step goes to any of
// the eight neighbours, as a player's own steps do), asked square by square. A mover other
// than the plain walker keeps to what his kind crosses (an aquatic one to water).
class StepReach {
 public:
  StepReach(const SMap& map, int x, int y, int steps, Mover mover = Mover::walker);
  // Whether (x, y) is reached; the square walked from is, in no step. None off the level.
  bool reaches(int x, int y) const { return steps_to(x, y) >= 0; }
  // The squares reached, the one walked from not among them: the nearer first, and among
  // squares as near, ring by ring around it and row by row from the north-west.
  std::vector<Point> squares() const;

 private:
  // The steps to (x, y), -1 when it is not reached.
  int steps_to(int x, int y) const;

  int x_, y_, steps_;
  std::vector<int> steps_to_;  // the box of side 2 * steps + 1 around (x_, y_), row by row
  std::vector<Point> reached_;
};

// The squares of the level a walker reaches from (x, y) in one to `steps` steps, (x, y)
// itself not among them, ordered as StepReach::squares. None when (x, y) is off the level.
std::vector<Point> squares_within_steps(const SMap& map, int x, int y, int steps);
