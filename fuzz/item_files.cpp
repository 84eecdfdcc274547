// Arbitrary item definition files: the first byte picks which of the nine files the rest
// becomes (the others keep what earlier inputs left), the store is reloaded, and every
// definition is asked what the rules ask of it. Nothing may crash, trip a sanitizer or
// overflow on a number read from the files.
#include <cstdint>

#include "common/items/item_data.h"
#include "common/items/item_prices.h"
#include "common/items/item_queries.h"
#include "fuzz/fuzz_support.h"

namespace {
const char* const kFiles[] = {"materials.txt", "weapons.txt", "wearable.txt", "misc.txt",   "other.txt",
                              "food.txt",      "named.txt",   "mobnames.txt", "cards.txt"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InTempFolder here;
  if (size == 0) return 0;
  const char* file = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
  fuzz::write_file(std::string("dat/") + file, data + 1, size - 1);
  wl.reload();
  for (int base = 0; base < 0x1000; ++base) {
    if (!wl.defs[static_cast<size_t>(base)]) continue;
    for (const Item& item : {Item(base), make_code(base, 15, MP_MAGIC_RESISTANCE, 127), make_code(base, 11, MP_ENCHANTED, 3)}) {
      (void)wl.get_price(item);
      (void)wl.get_sell_price(item);
      (void)wl.get_magic_resistance(item, true);
      (void)wl.get_ac(item);
      (void)wl.get_level_req(item);
      (void)wl.get_weight(item);
      (void)wl.get_full_name(item, true);
      (void)wl.get_med_name(item, true);
      (void)wl.get_min_id_skill(item);
      (void)wl.get_rand_spell_off_item(item);
      for (int kind = 0; kind < MP_LAST; ++kind) (void)wl.get_effect(item, kind);
    }
  }
  return 0;
}
