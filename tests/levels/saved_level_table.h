#pragma once
// The level table and what generating a level leaves behind for the next one (the room
// tiles), taken aside while a test runs: the test starts with an empty table of the
// static levels, and whatever it loads is freed and the old table put back afterwards.
#include <array>
#include <memory>
#include <vector>

#include "world/levels/level_table.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"

class SavedLevelTable {
 public:
  SavedLevelTable()
      : levels_(std::move(levels)), num_levels_(num_levels), count_(loaded_level_count),
        room_tiles_{room_wall_tile, room_floor_tile, arch_tile, door_tile} {
    levels.clear();
    levels.resize(NUM_STATIC_LEVELS);
    num_levels = NUM_STATIC_LEVELS;
  }
  ~SavedLevelTable() {
    levels = std::move(levels_);
    num_levels = num_levels_;
    loaded_level_count = count_;
    room_wall_tile = room_tiles_[0];
    room_floor_tile = room_tiles_[1];
    arch_tile = room_tiles_[2];
    door_tile = room_tiles_[3];
  }
  SavedLevelTable(const SavedLevelTable&) = delete;
  SavedLevelTable& operator=(const SavedLevelTable&) = delete;

 private:
  std::vector<std::unique_ptr<SMap>> levels_;
  int num_levels_, count_;
  std::array<int, 4> room_tiles_;
};
