// Questions about a kind of monster, answered from its base record.
#include <algorithm>

#include "common/items/item_data.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "world/creatures/monsters.h"

// Returns the record of a code, or null when the code is out of range or no line of the monster
// file filled its place, which a stored code of 0 marks. The range test must come first, since the
// index is taken from the low twelve bits without a further check. The pointer leads into the
// table that load_bases refills, so do not keep it across a reload.
const MonsterBase* Monsters::base(int code) const {
  if (!is_monster_base_code(code)) return nullptr;
  const MonsterBase& b = bases[static_cast<size_t>((code & 0xFFF) - FIRST_MONSTER_CODE)];
  return b.code != 0 ? &b : nullptr;
}

bool Monsters::is_valid_base(int code) const { return base(code) != nullptr; }

std::string Monsters::get_name_from_code(int code, bool article) const {
  TraceScope trace("Monsters::getName");
  std::string name;
  if (is_monster_base_code(code)) {
    name = bases[static_cast<size_t>((code & 0xFFF) - FIRST_MONSTER_CODE)].name;
  } else if (wl.is_legit(Item(code))) {
    name = add_us2(wl.get_full_name(Item(code)));
    // Item names may bring their own article. It is taken off so that the caller's choice alone
    // decides: "an_axe" becomes "axe", and gets "an_" back only when article is true. At most one
    // article is removed.
    for (const char* lead : {"a_", "an_"}) {
      if (name.rfind(lead, 0) == 0) {
        name.erase(0, std::char_traits<char>::length(lead));
        break;
      }
    }
  } else {
    name = "unknown_creature";
  }
  if (article) name = (is_vowel(first_char(name)) ? "an_" : "a_") + name;
  trace.log("returned name = %s", name.c_str());
  return name;
}

int Monsters::get_base_align(int code) const {
  const MonsterBase* b = base(code);
  return b ? b->align : ALIGN_NEUTRAL;
}

Item Monsters::get_fav_food(int code) const {
  const MonsterBase* b = base(code);
  return b ? b->fav_food : Item();
}

int Monsters::get_diet(int code) const {
  const MonsterBase* b = base(code);
  // Unlike the yes-or-no questions below, an unknown code gets a real diet here, so the answer
  // does not show whether the kind exists.
  return b ? b->diet : DIET_CARNIVORE;
}

// These questions call base() afresh and test it before use, so an unknown code gives false or 0
// instead of a null access.
bool Monsters::is_poisonous(int code) const { return base(code) && base(code)->poisonous; }
bool Monsters::spreads_disease(int code) const { return base(code) && base(code)->spreads_disease; }
bool Monsters::is_aquatic(int code) const { return base(code) && base(code)->aquatic; }
bool Monsters::is_lycan(int code) const { return base(code) && base(code)->lycanthrope; }
bool Monsters::is_vampyric(int code) const { return base(code) && base(code)->vampyric; }
bool Monsters::can_fly(int code) const { return base(code) && base(code)->flying; }
bool Monsters::has_mountainwalk(int code) const { return base(code) && base(code)->mountain_walk; }
Mover Monsters::mover(int code) const { return mover_of(is_aquatic(code), can_fly(code), has_mountainwalk(code)); }
bool Monsters::always_spawns(int code) const { return base(code) && base(code)->always_spawns; }
int Monsters::get_intel(int code) const { return base(code) ? base(code)->intel : 0; }
int Monsters::get_magic_resistance(int code) const { return base(code) ? base(code)->magic_resistance : 0; }
uint32_t Monsters::get_treasure(int code) const { return base(code) ? base(code)->treasure : 0; }
int Monsters::get_tamability(int code) const { return base(code) ? base(code)->tamability : 0; }
// An unknown code gives -1 here, which keeps it apart from a kind whose record says 0 slots.
int Monsters::get_summon_slots_by_code(int code) const { return base(code) ? base(code)->summon_slots : -1; }

// Every entry gets its own draw, in the order of the monster file, and the first hit ends the
// search. Later entries therefore get a turn only when the earlier ones miss, and when all miss
// the result is the empty item.
Item Monsters::get_item(int code) const {
  const MonsterBase* b = base(code);
  if (!b) return Item();
  for (const TreasureItem& t : b->treasure_items)
    if (int_rand(t.chance) == 0) return t.item;
  return Item();
}

bool Monsters::base_has_spell(int code, int spell) const {
  const MonsterBase* b = base(code);
  return b && std::find(b->spells.begin(), b->spells.end(), spell) != b->spells.end();
}

// The count follows the listed spells but is kept between 2 and 5 once there is one: 1 gives 2, 3
// gives 3, 8 gives 5. A kind without spells gets none.
int Monsters::get_pet_spell_slots(int code) const {
  if (!is_monster_base_code(code)) return 0;
  size_t listed = bases[static_cast<size_t>((code & 0xFFF) - FIRST_MONSTER_CODE)].spells.size();
  if (listed == 0) return 0;
  if (listed == 1) return 2;
  return static_cast<int>(std::min<size_t>(listed, 5));
}

// Finds the lowest tamability among the kinds that list the spell. Kinds at 0 or below are
// skipped, which lets best use 0 for "none found yet". With kinds at 70, 40 and 0 the answer is
// 40; with no match it is 100.
int Monsters::get_taming_req_for_spell(int spell) const {
  int best = 0;
  for (const MonsterBase& b : bases) {
    if (b.code == 0 || b.tamability <= 0) continue;
    if (std::find(b.spells.begin(), b.spells.end(), spell) == b.spells.end()) continue;
    if (best == 0 || b.tamability < best) best = b.tamability;
  }
  return best > 0 ? best : 100;
}
