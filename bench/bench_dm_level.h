#pragma once
// What the benches of the staff's level words share: a square level of one floor tile,
// written into the bench's working folder and loaded for good, and a dungeon master in
// slot 0 standing on it (his slot has no connection, so whatever he is sent is dropped).
#include <filesystem>

#include "common/id_pool.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

// False when the level could not be written or loaded. The floor tile must be known to
// `tiledata` already.
inline bool make_dm_level(int level, int side, int floor_tile, int x, int y) {
  std::filesystem::create_directories("smaps");
  CMap map;
  map.set_size(side, side, false);
  map.level = level;
  map.name = "Bench";
  map.map_dir = "smaps";
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) map.set_tile(column, row, floor_tile);
  if (map.save_map() != 0 || load_map(level, false, -1) != 0) return false;
  get_loaded_map(level)->never_unload = true;
  player_ids.mark_used(0);
  Player& p = player_table[0];
  p.reset();
  p.id = 0;
  p.name = "Surveyor";
  p.in_use = p.entered = true;
  p.dm = true;
  p.map_level = static_cast<short>(level);
  p.x = static_cast<short>(x);
  p.y = static_cast<short>(y);
  return true;
}
