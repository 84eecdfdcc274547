// Arbitrary bytes as a level's feature file. Nothing may crash or trip a sanitizer, every
// feature and spawner read lies on a cell of the level, numbers fit the spawner fields, and
// once loading has closed the locks and settled the spawner rates, the writer's file reads
// back to the same file.
#include <cstdint>
#include <string>

#include "server_level.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  init_server_level_fuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto map = fuzz_level();
  map->read_features(bytes);
  if (stored_outside(*map, map->features)) __builtin_trap();
  for (const Spawner& s : map->spawners.list) {
    if (!map->on_map(s.x, s.y) || s.sp_rate < 0 || s.sp_map_level != map->level) __builtin_trap();
    if (s.sp_area == -1 && s.sp_max != 1) __builtin_trap();
  }
  check_stable_rewrite(
      *map, [](SMap& m, const std::string& text) { m.read_features(text); },
      [](const SMap& m) { return m.features_text(); });
  return 0;
}
