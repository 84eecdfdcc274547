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
  // The first writing may clean texts up (line breaks in a name); after that it is stable.
  auto again = fuzz_level();
  again->read_items(map->items_text());
  const std::string second = again->items_text();
  auto third = fuzz_level();
  third->read_items(second);
  if (third->items_text() != second) __builtin_trap();
  return 0;
}
