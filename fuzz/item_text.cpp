// Arbitrary item texts, as files, scripts and packets carry them: the text form and the
// compact wire form are read; what is read is written again and must read back the same.
// An item named from outside text survives both forms whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/items/item.h"
#include "fuzz/fuzz_support.h"

namespace {

// The text form cannot hold a '.' in a name (it separates the fields; names set from
// outside text never have one), the compact form no ESC.
void check_round_trips(const Item& item) {
  Item text_form(item.str());
  Item padded(item.str(true));
  std::string name = item.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  for (const Item* back : {&text_form, &padded})
    if (item.name.find('.') == std::string::npos &&
        (back->code != item.code || back->ext != item.ext || back->name != name))
      std::abort();
  if (item.name.find(ITEM_COMPACT_SEPARATOR) == std::string::npos &&
      Item::from_compact_str(Item::compact_str(item)) != item)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_round_trips(Item(text));
  check_round_trips(Item::from_compact_str(text));
  Item named(size >= 4 ? static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24) : 1);
  named.setName(text);
  check_round_trips(named);
  return 0;
}
