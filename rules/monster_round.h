#pragma once
// The monster tick spread over the main loop's passes. When the tick's gate opens a round
// begins; each step walks the next slice of the registry as it stood then (its size divided
// by the slices of a round, rounded up), tells the players what that slice changed, and the
// round's last slice refreshes the list. Every creature of the round is ticked once;
// creatures made during it wait for the next round; removed ones leave a null.
#include <cstddef>
#include <memory>

#include "rules/monster_tick_work.h"
#include "world/creatures/monsters.h"

class MonsterRound {
 public:
  explicit MonsterRound(int slices_per_round);
  // Whether this pass carries a slice: a round is under way, or the tick's gate opens and
  // one begins; last_slice() is 0 until step() walks the slice.
  bool due();
  // One pass's share of the tick; true when the pass carried a slice of a round.
  bool step();
  bool running() const { return walk_ != nullptr; }
  // Registry entries the last step walked (nulls included).
  size_t last_slice() const { return last_slice_; }

 private:
  void begin();
  void walk_slice();
  void end();

  size_t slices_;
  size_t next_ = 0, end_ = 0, per_slice_ = 0, last_slice_ = 0;
  TickWork work_;
  std::unique_ptr<Monsters::Walk> walk_;
};
