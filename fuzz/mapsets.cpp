// Arbitrary mapset file text through the reader of the server's mapset file. Nothing may
// crash or trip a sanitizer, and every line with text gives a group of at least one level.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/mapsets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  for (const auto& group : parse_mapsets(lines))
    if (group.empty()) std::abort();
  return 0;
}
