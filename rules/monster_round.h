#pragma once
// The monster tick spread over the main loop's passes. When the tick's gate opens a round
// begins; each step walks the next slice of the registry as it stood then (its size divided
// by the slices of a round, rounded up), tells the players what that slice changed, and the
// round's last slice refreshes the list. Every creature of the round is ticked once;
// creatures made during it wait for the next round; removed ones leave a null.
//
// A slice also ends once the creatures it walked have taken its time budget: a crowd whose
// upkeeps or actions fall together is spread over more passes instead of lengthening one,
// and the round goes on where the slice stopped. The clock is read only after a creature
// that did something (an upkeep, an action, a removal); a slice walks one creature at least.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "rules/monster_tick_work.h"
#include "world/creatures/monsters.h"

struct SliceBudget {
  int64_t us = 0;                        // 0: the share of the round alone bounds a slice
  int64_t (*clock_us)() = nullptr;       // null: the monotonic clock, in microseconds
};

class MonsterRound {
 public:
  explicit MonsterRound(int slices_per_round, SliceBudget budget = {});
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
  SliceBudget budget_;
  size_t next_ = 0, end_ = 0, per_slice_ = 0, last_slice_ = 0;
  TickWork work_;
  std::unique_ptr<Monsters::Walk> walk_;
};
