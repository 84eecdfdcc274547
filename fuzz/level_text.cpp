// Arbitrary text as a text level (game/levels is edited by hand). Nothing may crash or trip
// a sanitizer; a text that is read builds a level that draws back as the text, and that the
// level file carries unchanged whenever its tiles are ones the file can hold.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/data/tiles.h"
#include "common/log.h"
#include "common/program.h"
#include "tools/levels/level_text.h"
#include "world/levels/cmap.h"

namespace {

// Codes 1..9 and from 2304 up read back as other codes: the level file cannot hold them.
bool storable(int tile) { return tile >= 10 && tile < 2304; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program_kind = 3;
  log_file_name = "/dev/null";
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  for (int n = 0; n < NUM_MAP_TILES; ++n) tiledata.map_tiles[n].gfx_tile = n;  // every tile defined
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LevelText text;
  std::string error;
  if (!parse_level_text(std::string_view(reinterpret_cast<const char*>(data), size), text, error)) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();  // every refusal names its line
    return 0;
  }
  std::string rows;
  for (const std::string& r : text.rows) rows += r + "\n";
  CMap map;
  build_level(text, map);
  if (draw_rows(map, text.legend) != rows) __builtin_trap();

  // A tile the file cannot hold may make the reader refuse the file or read other tiles;
  // mklevel reads its file back and refuses such a level.
  bool all_storable = true;
  for (const auto& [c, tile] : text.legend) all_storable = all_storable && storable(tile);
  // The writer names a level still called "unnamed level" after its number.
  const std::string name = text.name == "unnamed level" ? "level_" + std::to_string(text.level) : text.name;
  CMap back;
  const int refused = back.read_level_bytes(map.level_file_bytes());
  if (all_storable && (refused != 0 || draw_rows(back, text.legend) != rows || back.name != name ||
                       back.type != text.type))
    __builtin_trap();
  return 0;
}
