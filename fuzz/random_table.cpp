// Arbitrary bytes as the random level table. Nothing may crash or trip a sanitizer; the
// line found for a level is the first good line of that number; and the level generated
// from it (caves or rooms, from whatever tiles and codes the line names) stays within the
// largest level, has no marked cell left, and keeps its start, end and spawners on its
// cells.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/data/tiles.h"
#include "platform/random.h"
#include "server_level.h"
#include "world/levels/random_level.h"
#include "world/levels/text_lines.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  init_server_level_fuzzing();
  // Most map tiles exist; a few are left out, so that lines naming them occur.
  for (int n = 0; n < NUM_MAP_TILES; ++n) tiledata.map_tiles[static_cast<size_t>(n)].gfx_tile = n % 97 == 5 ? -1 : n;
  return 0;
}

namespace {

void check_generated(const RandomLevelLine& r) {
  SMap map;
  platform::seed_random(static_cast<uint32_t>(r.level) * 7919u + static_cast<uint32_t>(r.type));
  map.mk_random(r.level, r.code, r.up, r.down, r.type, r.tile_pairs, r.litter, r.item_code);
  if (map.width < 1 || map.width > 150 || map.height < 1 || map.height > 150) __builtin_trap();
  if (!map.on_map(map.startx, map.starty) || !map.on_map(map.endx, map.endy)) __builtin_trap();
  // Every marked cell was filled, unless the line itself draws with tile 0.
  const bool draws_zero = map.floor_tile == 0 || map.wall_tile == 0 || room_wall_tile == 0 ||
                          room_floor_tile == 0 || arch_tile == 0 ||
                          std::find(map.litter_tiles.begin(), map.litter_tiles.end(), 0) != map.litter_tiles.end();
  for (int x = 0; x < map.width && !draws_zero; ++x)
    for (int y = 0; y < map.height; ++y)
      if (map.get_tile(x, y) == TILE_CONTENT_MARKER) __builtin_trap();
  for (const Spawner& s : map.spawners.list)
    if (!map.on_map(s.x, s.y) || s.sp_map_level != static_cast<short>(r.level)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view table(reinterpret_cast<const char*>(data), size);
  RandomLevelLine first;
  std::string why;
  bool found = false;
  for (std::string_view line : split_text_lines(table)) {
    if (line.size() <= 999 && !line.empty() && line.front() != '#' && read_random_level_line(line, first, why)) {
      found = true;
      break;
    }
  }
  RandomLevelLine looked_up;
  if (!found) {
    for (int n : {0, 10, 299})
      if (find_random_level(table, n, looked_up)) __builtin_trap();
    return 0;
  }
  if (!find_random_level(table, first.level, looked_up)) __builtin_trap();
  if (looked_up.name != first.name || looked_up.tile_pairs != first.tile_pairs || looked_up.code != first.code)
    __builtin_trap();
  check_generated(looked_up);
  return 0;
}
