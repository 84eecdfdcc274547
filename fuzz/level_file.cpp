// Arbitrary bytes as a level file (the server's own folder, or a copy a client received).
// Nothing may crash or trip a sanitizer; a refused file leaves the level as it was; and a
// run-coded file that loads must come back unchanged through the writer.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/data/tiles.h"
#include "common/log.h"
#include "common/program.h"
#include "world/levels/cmap.h"

namespace {

// Map tiles 0 and 10..2303, less a few, so that unknown codes occur; codes 1..9 and from
// 2304 up (which the format cannot carry) are never map tiles here.
void install_tiles() {
  for (int n = 0; n < NUM_MAP_TILES; ++n) {
    const bool defined = n == 0 || (n >= 10 && n < 2304 && n % 97 != 0);
    tiledata.map_tiles[n].gfx_tile = defined ? n : -1;
    tiledata.map_tiles[n].blocking = n % 5 == 0 ? 1 : 0;
    tiledata.map_tiles[n].opaque = n % 7 == 0;
    tiledata.map_tiles[n].elevation = n % 11 == 0;
  }
  tiledata.underneath_46 = {81};
  tiledata.underneath_32 = {82};
  tiledata.underneath_excluded = {80};
}

std::vector<int> cells(const CMap& map) {
  std::vector<int> out;
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x) out.push_back(map.get_tile(x, y));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program_kind = PROGRAM_SERVER;
  log_file_name = "/dev/null";
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  install_tiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CMap map;
  map.name = "before";
  if (map.read_level_bytes(bytes) != 0) {
    if (map.width != 0 || map.name != "before") __builtin_trap();
    return 0;
  }
  if (map.width < 1 || map.width > MAX_MAP_SIZE || map.height < 1 || map.height > MAX_MAP_SIZE) __builtin_trap();
  // Every query stays inside the grid, wherever it is asked.
  map.can_see_with_LOS(map.width / 2, map.height / 2, map.width - 1, 0, 12, false);
  map.get_tile(-1, map.height);

  if (!bytes.empty() && bytes[0] == 'x') return 0;  // the older raw form stores codes the writer cannot carry
  CMap again;
  if (again.read_level_bytes(map.level_file_bytes()) != 0) __builtin_trap();
  if (again.width != map.width || again.height != map.height || cells(again) != cells(map)) __builtin_trap();
  return 0;
}
