// Arbitrary kegs.txt text, line by line, through the keg reader, then a month of days and a
// serving from every keg. Nothing may crash or trip a sanitizer (an age near the integer
// limit must not wrap), and no line makes more than one keg.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "social/brewing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Brewing kegs;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 0, start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++lines;
    kegs.load_line(text.substr(start, end - start));
    start = end + 1;
  }
  if (kegs.kegs().size() > lines) std::abort();
  for (int day = 0; day < 31; ++day) kegs.age_kegs();
  for (const Keg& k : kegs.kegs()) {
    Keg copy = k;
    Item drink;
    if (!copy.serve(drink) && copy.servings < 0) std::abort();
    if (!kegs.has_keg_at(k.x, k.y, k.level)) std::abort();
  }
  return 0;
}
