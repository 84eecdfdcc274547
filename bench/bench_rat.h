#pragma once
// The one monster kind the creature benches place: an evil rat, set up in the base records
// without the world's monster file.
#include "world/creatures/monsters.h"

inline void install_bench_rat(int code) {
  MonsterBase& rat = monsters.bases[static_cast<size_t>(code - FIRST_MONSTER_CODE)];
  rat.code = code;
  rat.name = "rat";
  rat.align = 'e';
  rat.hp = 10;
}
