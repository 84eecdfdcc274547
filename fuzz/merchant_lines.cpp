// Arbitrary sdat/merchants.txt text, line by line, through the merchant line reader, with
// the bundled world's item definitions loaded. Nothing may crash or trip a sanitizer, and
// every stock entry kept is an item the definitions know.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/items/item_data.h"
#include "fuzz/bundled_items.h"
#include "social/merchant_files.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::quiet_with_bundled_items(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::for_each_line(std::string_view(reinterpret_cast<const char*>(data), size), [](std::string_view line) {
    DesignerMerchant m;
    if (!read_designer_merchant(line, m)) return;
    for (const StockEntry& e : m.stock)
      if (!wl.is_legit(e.item) || e.quantity != 1) std::abort();
  });
  return 0;
}
