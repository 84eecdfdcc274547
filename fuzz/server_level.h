#pragma once
// What the fuzzers of the server level's files share: a quiet server program with most
// item base codes defined (a few left out, so that undefined items occur), and a level
// smaller than the largest, so that cells outside it occur.
#include <cstdio>
#include <memory>
#include <string>

#include "common/items/item_data.h"
#include "common/log.h"
#include "common/program.h"
#include "world/levels/smap.h"

inline void init_server_level_fuzzing() {
  program_kind = PROGRAM_SERVER;
  log_file_name = "/dev/null";
  if (!std::freopen("/dev/null", "w", stdout)) return;
  for (int base = 1; base < ITEM_DEF_COUNT; ++base)
    if (base % 61 != 0) wl.defs[static_cast<size_t>(base)] = std::make_unique<item_def_struct>(base, "thing", 'x');
}

// Whether something was stored just beyond the level's east or south edge, or in the far
// corner of the grids: where a reader that let a cell outside through would put it.
template <class Grid>
bool stored_outside(const SMap& map, const Grid& grid) {
  for (int i = 0; i < MAX_MAP_SIZE; ++i)
    if (grid.at(map.width, i) || grid.at(i, map.height)) return true;
  return grid.at(MAX_MAP_SIZE - 1, MAX_MAP_SIZE - 1) != nullptr;
}

inline std::unique_ptr<SMap> fuzz_level() {
  auto map = std::make_unique<SMap>();
  map->level = 7;
  map->set_size(60, 40, false);
  return map;
}

// What the writer makes of the level `read` filled: the first writing may clean texts up
// (a line break in a name, a lock closed on loading, a default rate), so the file is
// written, read into a fresh level and written again, and from there on it must stay the
// same. Traps when it does not.
template <class Read, class Write>
void check_stable_rewrite(const SMap& first, Read read, Write write) {
  auto again = fuzz_level();
  read(*again, write(first));
  const std::string second = write(*again);
  auto third = fuzz_level();
  read(*third, second);
  if (write(*third) != second) __builtin_trap();
}
