// Monster families: random members, evolution and the damage factors configured per family.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/config.h"
#include "common/strings.h"
#include "common/utils.h"
#include "world/creatures/monsters.h"

namespace {

// Bounds the draws: a family whose members all have a family_frequency of 0 would otherwise be
// drawn from forever.
constexpr int FAMILY_TRIES = 100;
constexpr int EVOLUTION_TRIES = 101;
constexpr int LAST_EVOLUTION_FAMILY = 14;

}  // namespace

bool Monsters::in_family(int code, int family) const {
  const MonsterBase* b = base(code);
  return b && b->families.count(static_cast<short>(family)) != 0;
}

int Monsters::get_rand_code_from_family(int family) const {
  // A negative family wraps to a large index, -1 to 65535, so the size check covers it too.
  const size_t f = static_cast<uint16_t>(family);
  if (f >= family_table.size() || family_table[f].empty()) return -1;
  const std::vector<int>& row = family_table[f];
  for (int i = 0; i < FAMILY_TRIES; ++i) {
    int r = int_rand(10);
    int member = row[static_cast<size_t>(int_rand(static_cast<int>(row.size())))];
    const MonsterBase* b = base(member);
    // The member is picked evenly, then kept family_frequency times in ten: at 3, the rolls 0, 1
    // and 2 keep it.
    if (b && r < b->family_frequency) return member;
  }
  return -1;
}

int Monsters::do_evolution(int code) const {
  const MonsterBase* b = base(code);
  const int e = b ? b->evolves_to : 0;
  const int variant = code & ~0xFFF;
  if (e == 0) return 0;
  // A result past the monster codes is returned whole, while a monster code takes over the variant
  // bits: 0x1210 evolving to 0x220 gives 0x1220.
  if (e >= MONSTER_CODE_END) return e;
  if (e >= FIRST_MONSTER_CODE) return variant + e;
  if (e >= 1 && e <= LAST_EVOLUTION_FAMILY) {
    // A different member of the family: never the kind the monster already is.
    for (int i = 0; i < EVOLUTION_TRIES; ++i) {
      int drawn = get_rand_code_from_family(e);
      if (drawn != -1 && drawn != (code & 0xFFF)) return variant + drawn;
    }
  }
  return 0;
}

float Monsters::get_family_damage_multiplier(int code, char damage_type) const {
  const MonsterBase* b = base(code);
  if (!b) return 1.0f;
  float factor = 1.0f;
  std::vector<std::string> pieces;
  for (short f : b->families) {
    // The number is written in hex, so family 10 reads "family_a"; the 16-bit cast keeps a
    // negative short from becoming eight digits.
    const std::string value = server_config.get(sprintf_to_string("family_%x", static_cast<unsigned>(static_cast<uint16_t>(f))));
    if (value.empty()) continue;
    split(value, ",", pieces);
    // Each piece reads "<damage letter>:<factor>".
    for (const std::string& piece : pieces) {
      if (piece.size() < 3 || piece[0] != damage_type || piece[1] != ':') continue;
      char* end = nullptr;
      float f_value = std::strtof(piece.c_str() + 2, &end);
      // Text without a number, infinity and NaN leave the product alone; 1.5 from one family and 2
      // from another give 3.
      if (end != piece.c_str() + 2 && std::isfinite(f_value)) factor *= f_value;
    }
  }
  return factor;
}
