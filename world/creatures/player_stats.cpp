// A player's derived statistics, capacities and delays. Nothing here is cached: every
// value is computed from the record, its equipment, buffs and statuses, its race and the
// shared settings at each request, so that server and client agree from the same data.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/program.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/player.h"

namespace {

bool in_client() { return program_kind == PROGRAM_CLIENT; }

// 1 while fed; falls linearly to 0.5 at a hunger of -100 and below.
float hunger_factor(short hunger) {
  // Both branches meet at 0, where the formula gives 100 / 200 + 0.5 = 1; a hunger of -50 gives
  // 0.75.
  if (hunger > 0) return 1.0f;
  const int h = std::max<int>(hunger, -100);
  return (h + 100) / 200.0f + 0.5f;
}

int skill_key(const char* key) { return common_config.get_int(key); }

constexpr int kStrItems[3] = {SMAT_MRS, SMAT_VigS, SMAT_NVS};
constexpr int kDexItems[3] = {SMAT_MRD, SMAT_VigD, SMAT_NVD};
constexpr int kIntItems[3] = {SMAT_MRI, SMAT_VigI, SMAT_NVI};

}  // namespace

// The test also receives empty slots, so it must cope with the empty item. The shield slot can
// hold a second weapon, which is not counted as a worn piece, and the main weapon is left out
// altogether.
template <class Test>
int Player::count_worn_pieces(Test test, bool with_sigils) {
  const Item* pieces[] = {&hat, &armour, &trousers, &boots, &gloves, &amulet, &belt, &ring1, &ring2};
  int n = 0;
  for (const Item* piece : pieces)
    if (test(*piece)) ++n;
  if (wl.get_type(shield) != ITEM_WEAPON && test(shield)) ++n;
  if (with_sigils)
    for (const Item* sigil : {&sigil1, &sigil2, &sigil3})
      if (test(*sigil)) ++n;
  return n;
}

// Disease and hunger reduce the form's value but not the bonus, which is added afterwards in full.
// A form value of 60 with a bonus of 10, diseased and at hunger -50, gives 60 * 0.5 * 0.75 + 10 =
// 32.5 before the conversion to int.
int Player::unscaled_stat(float form_value, int bonus) {
  double x = form_value;
  if (get_health(HN_DISEASED) != 0) x *= 0.5;
  x *= hunger_factor(hunger);
  return trunc_to_int(x + bonus);
}

int Player::get_unscaled_str() { return unscaled_stat(get_float_str(), get_str_bonus()); }
int Player::get_unscaled_dex() { return unscaled_stat(get_float_dex(), get_dex_bonus()); }
int Player::get_unscaled_intel() { return unscaled_stat(get_float_intel(), get_intel_bonus()); }

// The multiplier is applied to the already whole unscaled value, so fractions lost there are not
// recovered here.
int Player::get_str() { return trunc_to_int(static_cast<double>(STAT_VALUE) * get_unscaled_str()); }
int Player::get_dex() { return trunc_to_int(static_cast<double>(STAT_VALUE) * get_unscaled_dex()); }
int Player::get_intel() { return trunc_to_int(static_cast<double>(STAT_VALUE) * get_unscaled_intel()); }

// Adds up five sources: race, buffs, magic on equipment, worn super materials and the temporary
// bonus. The race percentage is relative to 100, so a base of 50 gains 10 at 120 and loses 10 at
// 80; without a race record that part is 0.
int Player::stat_bonus(float base, int race_struct::*race_percent, int buff_type, int magic_kind,
                       const int (&smats)[3], int temp_bonus) {
  const race_struct* r = race_ptr();
  const double from_race = r ? (r->*race_percent - 100) * static_cast<double>(base) / 100 : 0;
  const int from_buffs = buffs.get(my_buffs, buff_type, base);
  const int from_magic = get_magic_modifier(magic_kind);
  // Five points per matching piece, sigils included; a piece matches if its super material is one
  // of the three given for this stat.
  const int from_items = 5 * count_worn_pieces(
                                 [&](const Item& item) {
                                   const int smat = item.getSuperMat();
                                   return smat == smats[0] || smat == smats[1] || smat == smats[2];
                                 },
                                 true);
  // Adding in double avoids int overflow, and floor of the sum plus 0.5 rounds halves upwards, for
  // negative sums too: -2.5 becomes -2.
  return trunc_to_int(std::floor(static_cast<double>(from_magic) + temp_bonus + from_race + from_buffs + from_items + 0.5));
}

int Player::get_str_bonus() {
  return stat_bonus(str, &race_struct::strength_percent, BUFF_STR, MP_STR_BONUS, kStrItems, str_bonus);
}
int Player::get_dex_bonus() {
  return stat_bonus(dex, &race_struct::dexterity_percent, BUFF_DEX, MP_DEX_BONUS, kDexItems, dex_bonus);
}
int Player::get_intel_bonus() {
  return stat_bonus(intel, &race_struct::intelligence_percent, BUFF_INT, MP_INT_BONUS, kIntItems, intel_bonus);
}

// The client returns the figure it was given, while the server computes it. Base points come
// first, then flat additions, then the bone armour factor, and the result is at least 1 whatever
// the penalties.
int Player::get_hp_max() {
  if (in_client()) return reported_hp_max;
  const race_struct* r = race_ptr();
  const double mult = r ? r->hp_percent / 100.0 : 1.0;
  const double s = get_str();
  // With levels, strength 56 at level 10 gives 20 + 25 + 10 = 55. Without them the three stats
  // together replace the level: three stats of 45 give about 16.1 + 25 + 10 = 51.1.
  const double base = PLAYER_LEVELS ? s / 2.8 + lvl * 2.5 + 10
                                    : s / 2.8 + (s + get_intel() + get_dex() - 75) * 2.5 / 6 + 10;
  const int h = trunc_to_int(base * mult);
  // The buff is worked out from the base h, so it does not compound with the permanent and
  // temporary bonuses.
  long long total = static_cast<long long>(h) + buffs.get(my_buffs, BUFF_HP, h) + permanent_hp_bonus + health_bonus;
  if (get_health(HN_HEALTH) != 0) total += h / 10;
  const double n = get_skill(skill_key("skill_SK_NECROMANCY")) * 0.05 / 100;
  const int g = count_worn_pieces([](const Item& item) { return item != 0 && get_material(item) == MAT_BONE; }, false);
  // Necromancy strengthens each bone piece, while each further piece lowers the rate for the whole
  // set. At skill 100, n is 0.05, and three pieces give 1 + 0.89 * 0.1 * 3 = 1.267.
  const double factor = g == 0 ? 1.0 : 1 + (1 - (g - 1) * 0.055) * (n + 0.05) * g;
  return std::max(1, trunc_to_int(factor * static_cast<double>(total)));
}

int Player::get_mana_max() {
  if (in_client()) return reported_mana_max;
  if (perks[PERK_NO_MANA]) return 0;
  const int m = get_intel();
  long long total = static_cast<long long>(m) + buffs.get(my_buffs, BUFF_MANA, m) + permanent_mana_bonus + mana_bonus;
  if (get_health(HN_MANA) != 0) total += m / 10;
  // The total is capped at 32767 after the buffs and bonuses are in.
  return clamp_to_int(std::min<long long>(total, 32767));
}

int Player::get_magic_resistance() {
  if (in_client()) return reported_magic_resistance;
  // The base is read from the player's own stats, never from a polymorph form's.
  const float factors[3] = {poly_str_factor, poly_dex_factor, poly_intel_factor};
  // The stat getters below depend on these factors, so they are zeroed for the calculation and
  // must be put back before the function leaves; a return added in between would leave the
  // player's form altered.
  poly_str_factor = poly_dex_factor = poly_intel_factor = 0;
  const int b = get_health(HN_WEREWOLF_FORM) != 0 ? get_str() : get_intel();
  // The base is raised to at least 1 because pow with a negative base and a fractional exponent
  // gives no number.
  double e = std::pow(static_cast<double>(std::max(b, 1)), 0.95) + lvl;
  const long long s = get_str(), d = get_dex();
  // Strength and dexterity count from a joint 250 upwards, by whole thirds: a sum of 259 adds 3.
  if (s + d >= 250) e += static_cast<double>((s - 250 + d) / 3);
  poly_str_factor = factors[0];
  poly_dex_factor = factors[1];
  poly_intel_factor = factors[2];

  if (const race_struct* r = race_ptr()) e += (r->magic_resistance_percent - 100) / 100.0 * e;
  if (perks[PERK_RAGE_TO_MR]) e += rage;
  // Order matters from here on: buffs are worked out from the value after race and rage, equipment
  // is added unscaled, and the halving at the end cuts everything gathered so far.
  e += buffs.get(my_buffs, BUFF_MR, e);
  const bool mithril = perks[PERK_MITHRIL_AFFINITY];
  for (const Item* item : {&hat, &armour, &gloves, &trousers, &boots, &ring1, &ring2, &belt, &amulet, &shield,
                           &weapon, &sigil1, &sigil2, &sigil3})
    e += wl.get_magic_resistance(*item, mithril);
  if (get_health(HN_POLYMORPHED) != 0) e += poly_magic_resistance;
  // Having both statuses at once still halves the value a single time.
  if (get_health(HN_CLEAVED) != 0 || get_health(HN_MR_CLEAVED) != 0) e *= 0.5;
  return trunc_to_int(e);
}

int Player::get_magic_modifier(int kind) {
  long long total = 0;
  for (int i = 0; i < NUM_EQUIPMENT; ++i) {
    const Item& item = *worn_item(i);
    if (item == 0) continue;
    int value = 0;
    wl.get_effect(item, kind, &value);
    // A cursed item works against its wearer.
    total += is_cursed(item) && value > 0 ? -value : value;
  }
  return clamp_to_int(total);
}

int Player::get_sight() {
  // The dead and werewolves get a fixed sight, whatever their equipment, light or buffs.
  if (hp < 1 || get_health(HN_WEREWOLF_FORM) != 0) return 5;
  const long long s = static_cast<long long>(sight) + get_magic_modifier(MP_NIGHTVISION) + count_nightvision_items() +
                      sight_bonus + get_light();
  // The sum is brought into int range first because the buff is computed from an int; adding the
  // buff is then done wide and clamped again.
  const int si = clamp_to_int(s);
  return clamp_to_int(static_cast<long long>(si) + buffs.get(my_buffs, BUFF_NV, si));
}

int Player::get_light() {
  int n = light;
  for (int i = 0; i < NUM_EQUIPMENT; ++i) {
    const Item& item = *worn_item(i);
    // Each gold item in an equipment slot adds one to the player's own light.
    if (item != 0 && get_material(item) == MAT_GOLD) ++n;
  }
  return n;
}

int Player::count_nightvision_items() {
  return count_worn_pieces(
      [](const Item& item) {
        const int smat = item.getSuperMat();
        // The range test relies on these super materials being numbered consecutively, as does the
        // one in get_vigour_from_items.
        return smat >= SMAT_NV && smat <= SMAT_NVI;
      },
      true);
}

int Player::get_vigour_from_items() {
  return 3 * count_worn_pieces(
                 [](const Item& item) {
                   const int smat = item.getSuperMat();
                   return smat >= SMAT_Vig && smat <= SMAT_VigI;
                 },
                 true);
}

// Takes the larger of the form's strength and the player's own, so a weak form does not reduce
// what he can carry. With strength 40, a bonus of 5, a stat value of 1 and no load bonus, the
// limit is 45 + 25 = 70.
int Player::get_carry_str() {
  const double m = std::max(get_float_str(), str);
  return clamp_to_int(static_cast<long long>(
                          trunc_to_int((m + get_str_bonus()) * static_cast<double>(STAT_VALUE) + load_bonus)) +
                      25);
}

// The limit itself is still allowed, and a player without hit points does not count as encumbered.
bool Player::is_encumbered(float weight) { return weight > static_cast<float>(get_carry_str()) && hp > 0; }

float Player::get_armour_weight() {
  float total = 0;
  for (const Item* item : {&hat, &gloves, &trousers, &armour, &boots}) {
    const char grade = wl.get_grade(*item);
    float s = 0;
    // Among the classes able to wear this grade, the one with the player's best skill decides how
    // much of the weight is felt.
    for (int c = 0; c < sc.max_classes(); ++c)
      if (sc.class_can_wear_grade(static_cast<int16_t>(c), grade)) s = std::max(s, get_highest_skill_in_class(c));
    // Without this cap a skill above 100 would make the piece weigh less than nothing. A piece of
    // weight 10 counts 4 at skill 60 and 0 at skill 100.
    s = std::min(s, 100.0f);
    total += wl.get_weight(*item) * (1 - s / 100);
  }
  return total;
}

// Works out the strength needed as if the item had already replaced what the slot holds. With 30
// worn, 5 in the slot, a new item of 8 and a multiple of 2, the result is (30 - 5 + 8) * 2 = 66.
float Player::get_req_ready_str(const Item& item, int slot) {
  float t = 0;
  for (const Item* worn : {&hat, &armour, &boots, &gloves, &ring1, &ring2, &trousers, &amulet, &weapon, &shield, &belt})
    t += wl.get_weight(*worn);
  // The sigils weigh nothing here; every other slot gives back what it now holds.
  if ((slot >= SLOT_WEAPON && slot <= SLOT_NECK) || slot == SLOT_BELT || slot == AMMO_SLOT)
    t -= wl.get_weight(*equipment_slot(slot));
  t += wl.get_weight(item);
  return t * static_cast<float>(common_config.get_int("ready_weight_multiple"));
}

// The result is a fraction that get_delay adds to 1. Up to a weight of 7 it is zero or negative
// and so speeds the player up: weight 2 gives -0.09.
float Player::weight_penalty(float w) {
  const float c = w <= 7 ? (w - 7) * 0.018f : (w - 7) * 0.03f;
  if (c <= 0) return c;
  // Without a multiple (absent or 0) heavy armour costs nothing.
  const double m = common_config.get_int("ready_weight_multiple");
  if (m == 0) return 0;
  // Strength offsets the penalty: at weight 17 and multiple 2, c is 0.3, and strength 51 leaves
  // (68 - 51) / 34 * 0.3 = 0.15, while 68 or more leaves none. The weight is above 7 here, so the
  // divisor is not 0.
  const double p = (w * 2.0 * m - get_str()) / (w * m) * c;
  return p < 0 ? 0 : static_cast<float>(p);
}

float Player::get_stealth_delay() {
  // Before the race multiplier this runs from 2.1 at skill 0 to 0.35 at skill 100; get_delay
  // multiplies it by 1000.
  float d = (3 - get_skill(skill_key("skill_SK_STEALTH")) * 2.5f / 100) * 0.7f * sc.get_race_stealth_mult(race);
  if (get_health(HN_SLOWED) != 0) d *= 2;
  return d;
}

// The checks run in order of priority and the first that applies decides, so moving one changes
// which status wins. The attack flag has an effect only when none of the early returns is taken.
int Player::get_delay(bool attack, float weight) {
  if (common_config.is_true("turn_based")) {
    if (is_encumbered(weight) && !is_dm()) return 3000;
    return in_client() ? client_turn_delay : 0;
  }
  // A weight of 0 skips the load check, which is how calc_weapon_delay asks for an attack delay
  // without it.
  if (weight != 0 && is_encumbered(weight) && !is_dm()) return 1500;
  if (get_health(HN_HIDING) != 0) return trunc_to_int(get_stealth_delay() * 1000.0);
  if (get_health(HN_HEXED) != 0) return 750;
  if (get_health(HN_PILOT) != 0) return 200;
  if (get_health(HN_POLYMORPHED) != 0) return poly_move_delay;
  if (is_dm()) return 200;

  double e;
  if (attack) {
    e = common_config.get_int("weapon_delay_" + sc.get_skillname(wl.get_weapon_skill(weapon)));
    // A skill whose setting is absent or 0 falls back to 300.
    if (e == 0) e = 300;
  } else if (get_health(HN_WEREWOLF_FORM) != 0) {
    e = 250;
  } else if (get_health(HN_MOUNTED) != 0) {
    e = mounts.get_mount_speed(mount_id);
  } else {
    // Dexterity shortens the step from 350 at 0 to 300 at 250, where the cap is reached; 100 gives
    // f = 80 and g = 330. The speedy status grants the capped value outright.
    double f = std::min(get_dex() * 4.0 / 5, 200.0);
    if (get_health(HN_SPEEDY) != 0) f = 200;
    const double g = (200 - f) * 50 / 200 + 300;
    const float w = perks[PERK_HEAVY_ARMOUR_SPECIALIST] ? 0.0f : get_armour_weight();
    e = (weight_penalty(w) + 1) * g;
  }
  // Slowness doubles what the branches above produced; the stealth delay has already doubled
  // itself.
  if (get_health(HN_SLOWED) != 0) e *= 2;
  return trunc_to_int(e);
}

namespace {

// A weapon of material 3 strikes a tenth faster.
double material_speed(const Item& item) { return get_material(item) == MAT_COPPER ? 0.9 : 1.0; }

}  // namespace

// Pilot, werewolf and polymorph delays replace the weapon's own. A form with an attack delay of 0
// falls through to the weapon calculation.
int Player::calc_weapon_delay(const Item& item) {
  const bool slowed = get_health(HN_SLOWED) != 0;
  if (get_health(HN_PILOT) != 0) return 1000;
  if (get_health(HN_WEREWOLF_FORM) != 0) return slowed ? 900 : 450;
  if (get_health(HN_POLYMORPHED) != 0 && poly_attack_delay != 0)
    return clamp_to_int(static_cast<long long>(poly_attack_delay) * (slowed ? 2 : 1));

  const double c = get_delay(true, 0);
  double r = wl.get_speed(item) * c * material_speed(item);
  // A weapon in the shield slot adds its own time. Speeds 2 and 1 at a delay of 300 give 600 + 300
  // = 900, lowered to 765 if the player has the dual wield skill for both weapons, or else to 810
  // with the perk.
  if (wl.get_type(shield) == ITEM_WEAPON) {
    r += wl.get_speed(shield) * c * material_speed(shield);
    if (has_dual_wield_skill(item) && has_dual_wield_skill(shield))
      r *= 0.85;
    else if (perks[PERK_DUAL_WIELD])
      r *= 0.9;
  }
  // The buff is computed from the finished delay and added to it, for two-handed weapons only.
  if (wl.get_no_hands(item) == 2) r += buffs.get(my_buffs, BUFF_2H_ATTACK_SPEED, r);
  return trunc_to_int(r);
}

float Player::get_highest_skill_in_class(int c) const {
  float best = 0;
  const bool parent = sc.is_base_class(static_cast<int16_t>(c));
  // The lower of the two limits keeps the loop inside both the skill definitions and the player's
  // array.
  const int n = std::min(sc.max_skills(), MAX_SKILLS);
  // For a base class, skills are matched by their parent class, otherwise by their own class. A
  // class without matching skills yields 0.
  for (int i = 0; i < n; ++i)
    if (sc.get_skill_class(i, parent) == c) best = std::max(best, skills[i]);
  return best;
}

float Player::get_total_subclass_points(int c) const {
  TraceScope trace("get total subclass pts");
  float total = 0;
  for (int i = 0; i < sc.max_classes(); ++i) {
    // Only classes directly under c are added, each with its single best skill.
    if (sc.get_parent_class(static_cast<int16_t>(i)) != c) continue;
    const float points = get_highest_skill_in_class(i);
    total += points;
    trace.log("parent=%s cls=%s cp=%f subttl=%f", sc.get_classname(static_cast<int16_t>(c)).c_str(),
              sc.get_classname(static_cast<int16_t>(i)).c_str(), static_cast<double>(points),
              static_cast<double>(total));
  }
  trace.log("ttl=%f", static_cast<double>(total));
  return total;
}

float Player::get_total_class_points() const {
  TraceScope trace("get_total_class_points");
  float total = 0;
  for (int c = 0; c < sc.max_classes(); ++c) {
    // Subclasses are skipped because their points already enter through their base class.
    if (!sc.is_base_class(static_cast<int16_t>(c))) continue;
    const float points = get_highest_skill_in_class(c);
    const float sub = get_total_subclass_points(c);
    const float old = total;
    // The better of the two measures counts, not their sum: a best skill of 60 against subclasses
    // of 40 and 35 adds 75.
    total += std::max(points, sub);
    trace.log("cls=%d cp=%f scp=%f oldttl=%f ttl=%f", c, static_cast<double>(points), static_cast<double>(sub),
              static_cast<double>(old), static_cast<double>(total));
  }
  return total;
}
