#pragma once
// What the fuzz targets of the merchant files share: a quiet program with the bundled
// world's item definitions loaded (read in the run folder, which nothing writes to), and
// an input taken line by line.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/items/item_data.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

inline void quiet_with_bundled_items(int* argc, char*** argv) {
  absolute_artifact_paths(argc, argv);
  quiet();
  const std::string back = std::filesystem::current_path().string();
  if (::chdir(DREL_RUN_DIR) != 0 || wl.reload() != 0 || ::chdir(back.c_str()) != 0) std::abort();
}

// Calls `each` with every line of the text (the part after the last line break too).
template <typename Each>
void for_each_line(std::string_view text, Each each) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    each(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace fuzz
