// The requirement text of a crafting entry as the server sends it, read by the side
// panel's detail block: arbitrary bytes must neither crash nor trip a sanitizer, and every
// entry read must come from one "item x count" part of the text.
#include <cstdint>
#include <string>

#include "common/log.h"
#include "common/program.h"
#include "display/select_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program_kind = PROGRAM_CLIENT;
  log_file_name = "/dev/null";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t entries = 1;
  for (char c : text) entries += c == ':' ? 1 : 0;
  if (make_requirements(text).size() > entries) __builtin_trap();
  return 0;
}
