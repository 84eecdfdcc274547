#pragma once
// Where a spell, an ability or an item that moves another creature sets it down: a pull,
// a push, or a creature called up beside its caster. It lands only on a square a walker
// (or the creature's own kind of mover) reaches from where it stands, or comes from,
// without crossing a wall, water or a closed door, within the move's own length; and a free
// player standing outside the jail's cell is never carried into it. Otherwise a pull
// through a wall opens every closed room, and a prisoner's pull shuts a free player into
// the cell, which has no door.
#include <optional>

#include "common/utils.h"
#include "world/levels/mover.h"
#include "world/levels/walker_reach.h"

class SMap;
class Sentient;

// The most steps a creature is carried: no cast or shot reaches farther (a player's cast
// reaches nine squares). A longer move finds no square to land on.
constexpr int MOST_CARRIED_STEPS = 16;
// How far around the square asked for a creature is set down when that square will not do,
// as a free square is searched for on a level (SMap::find_free_square).
constexpr int LANDING_RADIUS = 3;

class Carrying {
 public:
  // The creature `moved` (null for one called up, which has no square yet) carried from
  // (x, y) of the map by a move of `steps` steps at most, as the mover crosses the ground.
  Carrying(const SMap& map, Sentient* moved, int x, int y, int steps, Mover mover = Mover::walker);
  // The creature may land on (x, y): its way there is open, and no free player is carried
  // into the jail's cell.
  bool lands(int x, int y) const;
  // It may land there, and the square is free for it (no creature, no closed door, no
  // trapdoor or sanctuary).
  bool lands_free(int x, int y) const;
  // A square it may land on free that the mover also reaches from (cx, cy) within
  // LANDING_RADIUS steps (near a caster, on his side of any wall): drawn among those of the
  // nearest ring around (cx, cy) that has any; none when none will do.
  std::optional<Point> free_square_near(int cx, int cy) const;

 private:
  const SMap& map_;
  StepReach reach_;
  Mover mover_;
  bool free_player_outside_cell_ = false;
};

// Where a creature called up beside (x, y) of the map stands (a summoned creature beside its
// caster, a raised pet beside its owner, a zombie beside its corpse): a free square the
// mover reaches from (x, y) within LANDING_RADIUS steps, as Carrying::free_square_near.
std::optional<Point> free_square_beside(const SMap& map, int x, int y, Mover mover = Mover::walker);
