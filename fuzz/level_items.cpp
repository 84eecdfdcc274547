// Arbitrary bytes as a level's item file. Nothing may crash or trip a sanitizer, every item
// read lies on a cell of the level, and what the writer makes of it reads back to the same
// file.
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
  map->read_items(bytes);
  if (stored_outside(*map, map->piles)) __builtin_trap();
  check_stable_rewrite(
      *map, [](SMap& m, const std::string& text) { m.read_items(text); }, [](const SMap& m) { return m.items_text(); });
  return 0;
}
