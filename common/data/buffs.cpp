/*
 * Loads the buff definitions and answers questions about them by id. The load fills the map of
 * definitions and then rebuilds the index over it; the getters, the effect text and the summing of
 * active buffs all look ids up through that index. Code that changes the map by hand must
 * therefore rebuild the index before the next lookup.
 */
#include "common/data/buffs.h"

#include <cmath>
#include <climits>

#include "common/data/data_file.h"
#include "common/data/skills_classes.h"
#include "common/log.h"
#include "common/strings.h"

Buffs buffs;

namespace {

const char* const kBuffsFile = "dat/buffs.txt";

// The word describe() shows for a buff type; "" for types without one.
std::string type_word(int type) {
  // A type without a case here, such as BUFF_RES_ARCANE, leaves describe() with the bare number,
  // for example "+5".
  switch (type) {
    case BUFF_INT: return sc.get_stat_name(STAT_INTEL);
    case BUFF_DEX: return sc.get_stat_name(STAT_DEX);
    case BUFF_STR: return sc.get_stat_name(STAT_STR);
    case BUFF_HP: return "hit points";
    case BUFF_MANA: return "mana";
    case BUFF_AS: return "attack strength";
    case BUFF_AC: return "defense";
    case BUFF_HoT: return "healing over time";
    case BUFF_DoT: return "damage over time";
    case BUFF_NV: return "nightvision";
    case BUFF_RES_FIRE: return "resist fire";
    case BUFF_RES_POISON: return "resist poison";
    case BUFF_RES_VAMP: return "resist vampyrism";
    case BUFF_RES_LIGHTNING: return "resist lightning";
    case BUFF_RES_COLD: return "resist cold";
    case BUFF_RES_CLONE: return "resist cloning";
    case BUFF_RES_PARALYSE: return "resist paralysis";
    case BUFF_MR: return "magic resistance";
    case BUFF_XP: return "experience";
    case BUFF_VAMP_ATTACK: return "vampyric attacks";
    case BUFF_LIGHTNING_ATTACKS: return "lightning attacks";
    case BUFF_FIRE_ATTACKS: return "fire attacks";
    case BUFF_FREEZING_ATTACKS: return "freezing attacks";
    case BUFF_DODGE: return "dodge";
    case BUFF_VENOM_ATTACK: return "venomous attacks";
    case BUFF_DAMAGE_GIVEN: return "damage given";
    case BUFF_DAMAGE_TAKEN: return "damage taken";
    case BUFF_2H_ATTACK_SPEED: return "two hand attack speed";
    case BUFF_REFLECT: return "reflect damage";
    case BUFF_FRAGILE_HoT: return "healing over time";
    default: return "";
  }
}

}  // namespace

int Buffs::load() {
  TraceScope trace("Buffs::load");
  // A load replaces the whole table: a buff the file no longer defines is gone, and
  // a missing file leaves the table empty.
  defs.clear();
  int count = 0;
  for_each_data_line(kBuffsFile, [&](const DataFields& f, int line_no) {
    // A line needs id, name, duration, type and value; a shorter one is skipped and the load goes
    // on.
    if (!has_fields(f, 5, kBuffsFile, line_no)) return true;
    BuffDef d;
    d.id = str_to_int(f[0]);
    d.name = f[1];
    d.duration = str_to_int(f[2]);
    d.type = str_to_int(f[3]);
    d.value = str_to_int(f[4]);
    d.percent = !f[4].empty() && f[4].back() == '%';
    // The sixth field is optional, so its presence is checked before it is read.
    d.flag = f.size() > 5 && str_to_int(f[5]) != 0;
    // A repeated id replaces the earlier definition but is still counted: two lines for id 7 leave
    // one entry and add 2 to the count.
    defs[d.id] = d;
    ++count;
    return true;
  });
  // Runs even when no line was read, because the index points into the map that was just cleared.
  index_.rebuild(defs);
  return count;
}

int Buffs::get_type(int id) const {
  const BuffDef* d = find(id);
  // An unknown id gives -1 because 0 is a real type, BUFF_INT.
  return d ? d->type : -1;
}

int Buffs::get_duration(int id) const {
  const BuffDef* d = find(id);
  return d ? d->duration : 0;
}

std::string Buffs::get_name(int id) const {
  const BuffDef* d = find(id);
  return d ? d->name : "invalid";
}

bool Buffs::is_flagged(int id) const {
  const BuffDef* d = find(id);
  return d && d->flag;
}

std::string Buffs::describe(int id) const {
  const BuffDef* d = find(id);
  if (!d) return "";
  std::string text = type_word(d->type);
  // Only a plus sign is added by hand; a negative number brings its own minus, and a zero value
  // leaves the word alone.
  if (d->value > 0) text += "+";
  if (d->value != 0) {
    text += std::to_string(d->value);
    if (d->percent) text += "%";
  }
  return text;
}

int Buffs::get(const std::map<int, int>& active, int type, double base) const {
  double sum = 0;
  for (const auto& [id, turns] : active) {
    if (turns == 0) continue;
    const BuffDef* d = find(id);
    if (!d || d->type != type) continue;
    if (d->percent) {
      float x = static_cast<float>(d->value * base / 100);
      // A positive share below one point is raised to 1, so a small bonus on a small base still
      // counts: 10% of 3 is 0.3 and gives 1, where rounding would give 0. Larger shares round to
      // the nearest whole, halves upward: 10% of 25 is 2.5 and gives 3. Negative shares are only
      // rounded.
      if (x > 0 && x < 1) x = 1;
      sum += std::floor(x + 0.5);
    } else {
      sum += d->value;
    }
  }
  // A sum beyond the int range (absurd bases) is held at its edge.
  if (!(sum < static_cast<double>(INT_MAX))) return INT_MAX;
  // Both range tests are negated so that a NaN sum, which fails every comparison, is caught by the
  // first and does not reach the cast, where it would be undefined.
  if (!(sum > static_cast<double>(INT_MIN))) return INT_MIN;
  return static_cast<int>(sum);
}
