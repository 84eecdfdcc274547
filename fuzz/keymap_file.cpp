// The key map file "dat/keymap.cfg" as the client reads it: arbitrary bytes as its text.
// Nothing may crash or trip a sanitizer; every key read is a scancode the library has,
// and after the duplicates are removed no key is bound to two actions.
#include <cstdint>
#include <string_view>

#include "client/keymap.h"
#include "client/keys.h"
#include "common/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log_file_name = "/dev/null";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Keymap map;
  map.read(std::string_view(reinterpret_cast<const char*>(data), size));
  map.remove_duplicates();
  for (int n = 0; n < NUM_KEY_ACTIONS; ++n) {
    const int key = map.get_key(n);
    if (key < 0 || key > scan::MAX) __builtin_trap();
    if (key != 0 && map.action_for_key(key) != n) __builtin_trap();
    if (map.key_name(n, true).empty()) __builtin_trap();
  }
  return 0;
}
