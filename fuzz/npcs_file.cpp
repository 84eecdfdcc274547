// Arbitrary npcs.txt text, line by line, through the basic character reader. Nothing may
// crash or trip a sanitizer; a line it accepts has a name that is no comment, and neither
// name nor talk is longer than the line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "social/quest_npcs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    BasicNpcLine l;
    if (parse_basic_npc_line(line, l)) {
      if (l.name.empty() || l.name[0] == '#') std::abort();
      if (l.name.size() > line.size() || l.talk.size() > line.size()) std::abort();
    }
    start = end + 1;
  }
  return 0;
}
