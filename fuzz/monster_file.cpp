// Arbitrary monster file text, line by line, through the monster line reader. Nothing may
// crash or trip a sanitizer, and a line that is read gives a record the registry can use:
// a monster code and numbers that fit the fields they go to.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "world/creatures/monsters.h"

namespace {

bool fits_short(int v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    MonsterBase b;
    if (read_monster_line(line, b) != MonsterLine::Read) continue;
    if (b.code < FIRST_MONSTER_CODE || b.code >= MONSTER_CODE_END) std::abort();
    for (int v : {b.thaco, b.ac, b.dice, b.sides, b.sight, b.speed, b.range, b.summon_slots, b.intel,
                  b.magic_resistance, b.fire_res, b.lightning_res, b.cold_res})
      if (!fits_short(v)) std::abort();
    if (b.align == 'G' || (b.always_spawns && b.align != 'g')) std::abort();
  }
  return 0;
}
