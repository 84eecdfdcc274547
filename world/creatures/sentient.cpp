/*
 * Keeps the state a creature shares with others of any kind and works out the rules' answers from
 * it. Status values sit in one table, health, and armour class, form-dependent statistics and
 * visibility are derived from it at each call. Equipment effects are summed afresh over the common
 * slots, while buffs live in a map of turns left that decrement_buffs runs down. Base methods ask
 * through virtual ones such as get_health, get_hp_max and undead, so an override in a derived
 * class changes their results too.
 */
#include "world/creatures/sentient.h"

#include <algorithm>
#include <climits>

#include "common/data/buffs.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/utils.h"
#include "world/creatures/creature_numbers.h"

namespace {

// Status values are kept within -32767..32767.
short clamp_short(long long v, long long lo = -32767, long long hi = 32767) { return clamp_to_short(v, lo, hi); }

}  // namespace

Sentient::Sentient() = default;
Sentient::~Sentient() = default;

int Sentient::stored_health(int hn) const { return is_health_number(hn) ? health[hn] : 0; }

void Sentient::store_health(int hn, int value) {
  if (is_health_number(hn)) health[hn] = clamp_short(value);
}

int Sentient::get_health(int hn) { return stored_health(hn); }

// The value is stored first and then taken back by whichever rule forbids it. The rules write
// health directly instead of calling set_health again, so one correction does not set off another.
void Sentient::set_health(int hn, int value) {
  if (!is_health_number(hn)) return;
  store_health(hn, value);
  if ((hn == HN_POISONED || hn == HN_SICK) && (undead() || !is_organic())) health[hn] = 0;
  // Only a non-zero stone form closes the wound; ending the form leaves wounds as they are.
  if (hn == HN_STONE_FORM && value != 0 && get_health(HN_WOUNDED) != 0) health[HN_WOUNDED] = 0;
  if (immune_to_glass_bleed_hex && (hn == HN_WOUNDED || hn == HN_HEXED)) health[hn] = 0;
  if (hn == HN_SLOWED && value != 0 && get_health(HN_SPEEDY) != 0) health[HN_SLOWED] = 0;
  if (tracing_active()) {
    TraceScope scope("set_health");
    scope.log("id=%d healthnum=%d newval=%d", id, hn, health[hn]);
  }
}

// Zero and negative values stay as they are, so a negative status does not run out by counting
// down.
int Sentient::dec_health(int hn) {
  if (!is_health_number(hn)) return 0;
  if (health[hn] > 0) --health[hn];
  return health[hn];
}

void Sentient::reset_health() { std::fill(std::begin(health), std::end(health), 0); }

int Sentient::get_sight() { return sight; }
bool Sentient::is_dm() { return false; }
int Sentient::get_dex() { return trunc_to_int(dex); }
int Sentient::get_str() { return trunc_to_int(str); }
int Sentient::get_intel() { return trunc_to_int(intel); }
int Sentient::get_magic_resistance() { return 0; }
int Sentient::get_align() { return ALIGN_NEUTRAL; }
// Without an override, strength is the hit point maximum that heal_wounds and get_health_percent
// measure against: 20 for a default Sentient.
int Sentient::get_hp_max() { return trunc_to_int(str); }
int Sentient::get_mana_max() { return 0; }
int Sentient::get_magic_modifier(int) { return 0; }
bool Sentient::fists_or_fist_weapons() { return false; }
bool Sentient::is_lagged() { return false; }

// Hex outranks polymorph, and cleaving halves whatever came out: a hexed and cleaved creature has
// 6, whatever its base.
float Sentient::get_ac() {
  float x_ac = base_ac;
  if (get_health(HN_HEXED) != 0)
    x_ac = 12;
  else if (get_health(HN_POLYMORPHED) != 0)
    x_ac = static_cast<float>(poly_ac);
  if (get_health(HN_CLEAVED) != 0) x_ac = x_ac * 0.5f;
  return x_ac;
}

int Sentient::get_dmg_dice() { return get_health(HN_POLYMORPHED) != 0 ? poly_dice : 0; }
int Sentient::get_dmg_sides() { return get_health(HN_POLYMORPHED) != 0 ? poly_sides : 0; }
int Sentient::get_thaco() { return get_health(HN_POLYMORPHED) != 0 ? poly_thaco : 0; }
bool Sentient::can_block(int, int) { return false; }
bool Sentient::can_dodge() { return false; }
bool Sentient::is_flying() { return false; }
bool Sentient::is_vampyric() { return false; }
bool Sentient::is_lycan() { return get_health(HN_WEREWOLF_FORM) != 0; }
bool Sentient::is_organic() { return true; }
bool Sentient::undead() { return false; }

int Sentient::mov_to(int nx, int ny) {
  x = static_cast<short>(nx);
  y = static_cast<short>(ny);
  return 0;
}

namespace {

// Werewolf form spreads the three statistics 45/45/10; a polymorph form with a factor
// for the statistic scales their sum; otherwise the field stands.
float form_stat(Sentient& s, float field, float werewolf_share, float poly_factor) {
  // With 20 in each statistic the sum is 60: werewolf form gives 27, 27 and 6, and a polymorph
  // factor of 0.5 gives 30. Werewolf form is tested first, so it wins when both are set.
  float sum = s.str + s.dex + s.intel;
  if (s.get_health(HN_WEREWOLF_FORM) != 0) return sum * werewolf_share;
  if (s.get_health(HN_POLYMORPHED) != 0 && poly_factor > 0) return poly_factor * sum;
  return field;
}

}  // namespace

float Sentient::get_float_str() { return form_stat(*this, str, 0.45f, poly_str_factor); }
float Sentient::get_float_dex() { return form_stat(*this, dex, 0.45f, poly_dex_factor); }
float Sentient::get_float_intel() { return form_stat(*this, intel, 0.1f, poly_intel_factor); }

bool Sentient::is_visible() {
  if (get_health(HN_PILOT) != 0 || get_health(HN_PASSENGER) != 0) return true;
  return get_health(HN_INVISIBLE) == 0 && get_health(HN_HIDING) == 0 &&
         get_health(HN_HIDDEN_CANT_MOVE) == 0;
}

// Returns a pointer into this creature, valid as long as the creature is, or null for an index
// outside the table.
Item* Sentient::common_slot(int i) {
  // A table of members: the equipment sums ask for every slot many times a view update.
  static constexpr Item Sentient::*slots[NUM_COMMON_SLOTS] = {
      &Sentient::weapon, &Sentient::shield, &Sentient::ring1,  &Sentient::ring2, &Sentient::amulet,
      &Sentient::belt,   &Sentient::sigil1, &Sentient::sigil2, &Sentient::sigil3};
  return i >= 0 && i < NUM_COMMON_SLOTS ? &(this->*slots[i]) : nullptr;
}

namespace {

constexpr int EFFECT_WEAPON_BONUS = 1;
constexpr int EFFECT_SPEED = 4;

}  // namespace

long long Sentient::sum_slot_effects(int kind) {
  long long total = 0;
  for (int i = 0; i < NUM_COMMON_SLOTS; ++i) {
    const Item& item = *common_slot(i);
    // An empty slot adds nothing; most creatures wear nothing, and the monster tick asks
    // for their speed every time.
    if (item.code == 0) continue;
    int value = 0;
    // Only an effect the lookup reports as present counts. The total is a long long, so nine large
    // int values cannot overflow it.
    if (wl.get_effect(item, kind, &value)) total += value;
  }
  return total;
}

// Speed is a delay, so a positive effect makes the creature faster: 1000 with effects of 200 gives
// 800, while 400 with 300 would give 100 and is held at 250.
short Sentient::get_speed() {
  long long v = static_cast<long long>(speed) - sum_slot_effects(EFFECT_SPEED);
  return clamp_short(v, 250, 32767);
}

int Sentient::get_items_weapon_bonus() {
  return static_cast<int>(std::clamp<long long>(sum_slot_effects(EFFECT_WEAPON_BONUS),
                                                INT_MIN, INT_MAX));
}

// With several of these buffs active, the first in this order decides: lightning, then fire, then
// cold.
int Sentient::get_attack_magic_type() {
  if (has_buff_effect(BUFF_LIGHTNING_ATTACKS)) return MT_LIGHTNING;
  if (has_buff_effect(BUFF_FIRE_ATTACKS)) return MT_FIRE;
  if (has_buff_effect(BUFF_FREEZING_ATTACKS)) return MT_COLD;
  return MT_ARCANE;
}

void Sentient::digest() {
  if (is_organic() && (!undead() || is_vampyric())) {
    // Digestion stops once hunger is at -100 or lower; the last step may still carry it a little
    // past that mark.
    if (hunger > -100) hunger = clamp_short(hunger - (20 + int_rand(20)), -32768, 32767);
  } else {
    // Creatures that do not digest are pinned at 1000, which is below the level is_full asks for.
    hunger = 1000;
  }
}

void Sentient::eat_meal(int value) {
  if (!is_organic() || undead()) return;
  int sign = int_rand(2) == 0 ? 1 : -1;
  // The meal varies by up to a fifth of its value either way: one of 100 draws its deviation from
  // int_rand(20).
  long long gain = static_cast<long long>(value) + sign * int_rand(value / 5);
  if (is_player_id(id)) gain += 100;
  hunger = clamp_short(hunger + gain, -32768, 32767);
}

void Sentient::heal_wounds() {
  // A bandage gives nothing while the wound is still open; the HN_WOUNDED status has to end first.
  if (get_health(HN_WOUNDED) != 0) return;
  long long v = static_cast<long long>(hp) + bandage_hp_gain;
  hp = clamp_to_int(std::min<long long>(v, get_hp_max()));
}

int Sentient::get_health_percent() {
  int max = get_hp_max();
  if (max == 0) return 0;
  long long pct = static_cast<long long>(hp) * 100 / max;
  // Whole division would show 1 of 300 hit points as 0 percent, so a creature with hit points left
  // shows at least 1. Negative hit points come out as 0.
  if (hp > 0 && pct < 1) pct = 1;
  return static_cast<int>(std::clamp<long long>(pct, 0, 100));
}

int Sentient::get_mana_percent() {
  int max = get_mana_max();
  if (max == 0) return 0;
  long long pct = static_cast<long long>(mana) * 100 / max;
  return static_cast<int>(std::clamp<long long>(pct, 0, 100));
}

bool Sentient::has_buff_effect(int type) { return buffs.get(my_buffs, type, 100.0) != 0; }

int Sentient::get_resistance(int mt) {
  // Magic types are spaced 256 apart, so 512 selects entry 2. The resistance buffs must follow
  // BUFF_RES_ARCANE in the same order, since the same index picks both.
  int i = mt / 256;
  if (i < 0 || i >= NUM_MAGIC_TYPES) return 0;
  int r = resistances[i];
  long long total = static_cast<long long>(r) + buffs.get(my_buffs, BUFF_RES_ARCANE + i, r);
  return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

void Sentient::set_resistance(int mt, short value) {
  int i = mt / 256;
  if (i >= 0 && i < NUM_MAGIC_TYPES) resistances[i] = value;
}

bool Sentient::has_spell(int spell_id) const {
  return std::find(known_spells.begin(), known_spells.end(), spell_id) != known_spells.end();
}

bool Sentient::has_spell(const std::string& spell_name) const {
  return has_spell(spells.get_spell_id(spell_name));
}

// Refusing known spells keeps the list free of duplicates, which lets unlearn_spell stop after
// erasing one entry.
int Sentient::learn_spell(int spell_id) {
  if (has_spell(spell_id) || !spells.is_valid_id(spell_id)) return 1;
  known_spells.push_back(spell_id);
  return 0;
}

int Sentient::learn_spell(const std::string& spell_name) {
  return learn_spell(spells.get_spell_id(spell_name));
}

int Sentient::unlearn_spell(int spell_id) {
  auto it = std::find(known_spells.begin(), known_spells.end(), spell_id);
  if (it == known_spells.end()) return 1;
  known_spells.erase(it);
  return 0;
}

int Sentient::unlearn_spell(const std::string& spell_name) {
  return unlearn_spell(spells.get_spell_id(spell_name));
}

std::string Sentient::mk_spells_string() const {
  std::string out;
  for (size_t i = 0; i < known_spells.size(); ++i) {
    if (i) out += ':';
    out += spells.get_spell_str(known_spells[i]);
  }
  return out;
}

// A duration of -1 asks the buff table; if that also answers -1, the buff is stored as permanent.
// Zero leaves an existing entry untouched, and other values overwrite it, even with a shorter
// time.
void Sentient::set_buff(int buff, int duration) {
  if (duration == -1) duration = buffs.get_duration(buff);
  if (duration == 0) return;
  my_buffs[buff] = duration;
}

void Sentient::set_aura_buff(int buff, int source_id) {
  // Source 0 is stored as -2 and source 5 as -7, clear of the -1 that means permanent. The sum is
  // taken in long long because -2 less the largest int would not fit an int.
  my_buffs[buff] = static_cast<int>(std::max<long long>(-2LL - source_id, INT_MIN));
}

void Sentient::decrement_buffs() {
  // Spent buffs are gathered first because erasing an entry inside the loop would invalidate its
  // iterator. Negative entries, permanent or aura, are not counted down.
  std::vector<int> spent;
  for (auto& [buff, left] : my_buffs) {
    if (left > 0 && --left == 0) spent.push_back(buff);
  }
  for (int buff : spent) my_buffs.erase(buff);
}

// Matches the buff's type, not its id, and ignores the time left, so permanent and aura buffs go
// too.
bool Sentient::remove_buffs_of_type(int type) {
  bool any = false;
  for (auto it = my_buffs.begin(); it != my_buffs.end();) {
    if (buffs.get_type(it->first) == type) {
      it = my_buffs.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

void Sentient::record_item_given(const std::string& player_name, const Item& item) {
  ++items_given[player_name + "|" + item.str(false)];
}
