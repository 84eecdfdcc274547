// Arbitrary etc/plyrmerchs.txt text, line by line, through the owned-merchant line reader
// (as escaped and as written before the escaping), with the bundled world's item
// definitions loaded; each line read is written back as the save writes it and read again. Nothing may crash or trip a sanitizer, no entry is kept
// without a quantity, a donation box takes every entry at price 1, and the written line
// reads back with the same owner and name, with no more entries than it was written with.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "fuzz/bundled_items.h"
#include "social/merchant_files.h"
#include "world/creatures/monster.h"

namespace {

// A line of a file written before the escaping, read as it stands, is kept for a later
// run in the escaped form: that line reads back as the same merchant.
void check_kept_line(std::string_view line) {
  OwnedMerchant o;
  if (!read_owned_merchant(line, o, false)) return;
  OwnedMerchant again;
  if (!read_owned_merchant(owned_merchant_line(o), again) || again.owner != o.owner || again.name != o.name ||
      again.stock.size() != o.stock.size())
    std::abort();
  for (size_t i = 0; i < o.stock.size(); ++i)
    if (again.stock[i].item.str() != o.stock[i].item.str() || again.stock[i].quantity != o.stock[i].quantity)
      std::abort();
}

void check_line(std::string_view line) {
  check_kept_line(line);
  OwnedMerchant o;
  if (!read_owned_merchant(line, o)) return;
  for (const StockEntry& e : o.stock)
    if (e.quantity < 1 || (o.word == "DONATIONS" && e.price != 1)) std::abort();
  Monster m;
  m.owner_name = o.owner;
  m.name = o.name;
  m.code = o.code;
  m.inventory = std::make_unique<ItemList>();
  for (const StockEntry& e : o.stock) m.inventory->add(e.item, e.quantity, e.price, true);
  const std::string written = owned_merchant_line(m);
  OwnedMerchant again;
  if (!read_owned_merchant(written, again) || again.owner != o.owner || again.name != o.name ||
      again.stock.size() > o.stock.size())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::quiet_with_bundled_items(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::for_each_line(std::string_view(reinterpret_cast<const char*>(data), size), check_line);
  return 0;
}
