// Arbitrary rows of the delivery table addressed to an account, read as the server reads
// them on its loop before it hands one out (the quantity column's number, then the item
// text), with the bundled world's item definitions loaded. Nothing may crash or trip a
// sanitizer; a row that gives something gives an item the definitions know, without the
// bank's or the unidentified mark, in a quantity from 1 up; a row refused is refused for
// one of those.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "fuzz/bundled_items.h"
#include "server/database/deliveries.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::quiet_with_bundled_items(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t quantity = 0;
  if (size < sizeof quantity) return 0;
  std::memcpy(&quantity, data, sizeof quantity);
  Delivery row;
  row.number = 1;
  row.quantity = quantity;
  row.item_text.assign(reinterpret_cast<const char*>(data) + sizeof quantity, size - sizeof quantity);
  const Item item(row.item_text);
  const bool gives = quantity >= 1 && item.isValid() && wl.is_legit(item) && !is_in_bank(item) && !is_unidentified(item);
  const std::string why = delivery_refusal(row, item);
  if (gives != why.empty()) std::abort();
  return 0;
}
