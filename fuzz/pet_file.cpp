// Arbitrary pet file text through the pet file reader. Nothing may crash or trip a
// sanitizer, and what is read fits the fields it goes to: the 16-bit statistics within
// their range, the letter of the pet's state a byte, the texts bounded.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/pet_file.h"

namespace {

void must_fit_short(const std::optional<int>& v) {
  if (v && (*v < SHRT_MIN || *v > SHRT_MAX)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PetRecord r = read_pet_file(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto* v : {&r.magic_resistance, &r.mana, &r.mana_max, &r.speed, &r.thaco, &r.ac, &r.dice, &r.sides})
    must_fit_short(*v);
  for (int v : {r.lvl, r.hunger, r.evo_lvl})
    if (v < SHRT_MIN || v > SHRT_MAX) std::abort();
  if (r.pet_state && (*r.pet_state < 0 || *r.pet_state > 255)) std::abort();
  if (r.name.size() > 4096 || r.flags.size() > 4096 || r.items.size() > 4096) std::abort();
  if (r.spells && r.spells->size() > 4096) std::abort();
  return 0;
}
