// Arbitrary sdat/merchants.txt text, line by line, through the merchant line reader, with
// the bundled world's item definitions loaded. Nothing may crash or trip a sanitizer, and
// every stock entry kept is an item the definitions know.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/items/item_data.h"
#include "fuzz/fuzz_support.h"
#include "social/merchant_files.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::absolute_artifact_paths(argc, argv);
  fuzz::quiet();
  const std::string back = std::filesystem::current_path().string();
  if (::chdir(DREL_RUN_DIR) != 0 || wl.reload() != 0 || ::chdir(back.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    DesignerMerchant m;
    if (read_designer_merchant(std::string_view(text).substr(start, end - start), m))
      for (const StockEntry& e : m.stock)
        if (!wl.is_legit(e.item) || e.quantity != 1) std::abort();
    start = end + 1;
  }
  return 0;
}
