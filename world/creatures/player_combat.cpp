// What a player brings to a fight: armour class, to-hit, damage, critical hits, blocking,
// dodging and rage. The combat rules ask these through the creature operations.
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/config.h"
#include "common/kept_setting.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/program.h"
#include "common/utils.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/player.h"

namespace {

bool in_client() { return program_kind == PROGRAM_CLIENT; }


// What the armour class and the to-hit of every blow read: kept, not looked up per blow.
struct CombatSettings {
  // A nonzero value makes get_ac scale each main armour piece by the player's skill in a class
  // that may wear it; 0 counts armour in full.
  KeptIntSetting old_style_classes{common_config, "old_style_classes"};
  KeptIntSetting unarmed_skill{common_config, "skill_SK_UNARMED"};
  KeptIntSetting tactics_skill{common_config, "skill_SK_TACTICS"};
  // A 0 here or in one of the rates below turns that bonus off; get_thaco and whole_steps_above
  // test for it before dividing.
  KeptIntSetting thaco_per_level{common_config, "thaco_increase_per_level"};
  KeptIntSetting str_min{common_config, "thaco_bonus_str_min_stat"};
  KeptIntSetting str_rate{common_config, "thaco_bonus_str_rate"};
  KeptIntSetting dex_min{common_config, "thaco_bonus_dex_min_stat"};
  KeptIntSetting dex_rate{common_config, "thaco_bonus_dex_rate"};
  KeptIntSetting int_min{common_config, "thaco_bonus_int_min_stat"};
  KeptIntSetting int_rate{common_config, "thaco_bonus_int_rate"};
};
CombatSettings combat_settings;

int weapon_bonus_of(const Item& item) {
  // Starts at 0 so that an item for which get_effect writes nothing adds nothing to the sums built
  // from this.
  int value = 0;
  wl.get_effect(item, MP_WEAPON_BONUS, &value);
  return value;
}

// The weapon's speed against the average one; 1 (no scaling) while no average is known.
double speed_ratio(const Item& weapon) {
  return safe_ratio(wl.get_speed(weapon), wl.get_avg_wep_speed(), 1.0);
}

// |a / (a + b) - share|, the imbalance between two stats and the share a weapon wants;
// no imbalance when both stats are 0.
double imbalance(double a, double b, double share) { return std::fabs(safe_ratio(a, a + b, share) - share); }

// Steps of `step` a stat has above `min`, in whole steps; 0 unless the stat is above it.
long long whole_steps_above(long long stat, long long min, long long step) {
  // The step test also prevents a division by zero. With min 100 and step 20, a stat of 130 gives
  // 1 and a stat of 100 gives 0.
  if (step == 0 || stat <= min) return 0;
  return (stat - min) / step;
}

// How far off the attacker stands from the player's facing: 0 (in front) to 4 (behind).
int facing_offset(int facing, int dir) {
  const int d = std::abs(facing - dir);
  // Directions form a ring, so 7 and 0 are neighbours: facing 0 against direction 7 differs by 7
  // but counts as 1, and 1 against 7 counts as 2. Both callers treat everything above 2 alike.
  return d == 7 ? 1 : d == 6 ? 2 : d;
}

// The blocking value of an uncursed shield; 0 when the slot holds none or its base has no
// armour class.
float shield_block_value(const Item& shield) {
  if (!wl.is_shield(shield) || is_cursed(shield)) return 0;
  // The item is rebuilt from its base code alone, so this is the plain shield's armour class;
  // enchantment and material are added separately below.
  const float base_ac = wl.get_ac(Item(get_base_code(shield)));
  if (base_ac == 0) return 0;
  int bonus = 0;
  wl.get_effect(shield, MP_ARMOUR_BONUS, &bonus);
  // Seven points of armour bonus are worth 25 here. A steel shield of base 20 with bonus 7 comes
  // to 20 + 25 + 6 = 51.
  float m = base_ac + bonus * 25.0f / 7;
  switch (get_material(shield)) {
    case MAT_BLACKROCK:
    case MAT_MITHRIL: m += 9; break;
    case MAT_COPPER:
    case MAT_STEEL: m += 6; break;
    case MAT_ADAMANTIUM: m += 12; break;
    default: break;
  }
  return m;
}

}  // namespace

// The shield, jewellery and belt count as well as the armour, so one armoured ring is enough to
// lose the unarmed benefits in get_ac and get_critical_bonus. The weapon and sigils are not looked
// at.
bool Player::is_unarmoured() {
  for (const Item* item : {&boots, &armour, &trousers, &gloves, &hat, &ring1, &ring2, &amulet, &shield, &belt})
    if (!wl.is_unarmoured(*item)) return false;
  return true;
}

bool Player::fists_or_fist_weapons() {
  const bool bare_weapon = weapon == 0 || (wl.get_type(weapon) == ITEM_WEAPON && wl.get_weapon_type(weapon) == W_UNARMED);
  const bool bare_offhand = shield == 0 ||
                            (wl.get_type(shield) == ITEM_WEAPON && wl.get_weapon_type(shield) == W_UNARMED) ||
                            wl.is_unarmoured(shield);
  return bare_weapon && bare_offhand;
}

// The fraction of the weapon's stat demand that falls on strength; callers give the rest, 1 minus
// this, to the stat from weapon_stat_value. A polymorphed form's own factors take precedence, and
// the sum is tested first because it is the divisor.
float Player::weapon_str_share() {
  float si = wl.get_weapon_skill_factor(weapon);
  if (get_health(HN_POLYMORPHED) != 0 && poly_str_factor + poly_dex_factor != 0)
    si = poly_str_factor / (poly_str_factor + poly_dex_factor);
  else if (has_buff_effect(BUFF_75_25))
    si = std::min(si, 0.75f);
  return si;
}

// The partner of strength in the balance formulas. It is dexterity even for a weapon governed by
// strength, since strength is already the other side of the balance.
int Player::weapon_stat_value() {
  return sc.get_governing_stat(wl.get_weapon_skill(weapon)) == STAT_INTEL ? get_intel() : get_dex();
}

// Builds the value in a fixed order, because the buff and race steps work on the running total. On
// the client the server's figure is returned instead, and the hex and werewolf form replace the
// whole calculation, the hex first.
float Player::get_ac() {
  if (in_client()) return reported_ac;
  TraceScope trace("get ac", false);
  if (get_health(HN_HEXED) != 0) return 12;
  if (get_health(HN_WEREWOLF_FORM) != 0) return PLAYER_LEVELS ? static_cast<float>(lvl / 3 + 15) : 20.0f;

  double a = base_ac;
  const bool class_scaled = combat_settings.old_style_classes.get() != 0;
  for (const Item* item : {&armour, &hat, &gloves, &boots, &trousers}) {
    if (*item == 0) continue;
    double v = wl.get_ac(*item);
    if (class_scaled) {
      float s = 0;
      // The piece counts by the player's best skill among the classes allowed to wear it: armour
      // class 10 with a best skill of 60 gives 6. A piece no class may wear gives 0.
      for (int c = 0; c < sc.max_classes(); ++c)
        if (wl.check_class(*item, c)) s = std::max(s, get_highest_skill_in_class(c));
      v = v * s / 100;
    }
    a += v;
  }
  if (is_unarmoured() && fists_or_fist_weapons()) {
    // An alternative total for a fighter without armour or real weapon: it starts again from the
    // base, adds a tenth of the unarmed skill and takes the pieces unscaled by class. The maximum
    // below means it can only help.
    double u = base_ac + get_skill(combat_settings.unarmed_skill.get()) * 10.0 / 100;
    for (const Item* item : {&hat, &gloves, &boots, &armour, &trousers, &shield}) u += wl.get_ac(*item);
    a = std::max(a, u);
  }
  // Added after the unarmed comparison so that these items count whichever total won.
  for (const Item* item : {&weapon, &ring1, &ring2, &amulet, &belt, &sigil1, &sigil2, &sigil3}) a += wl.get_ac(*item);
  // A shield of a base with armour class protects by blocking, not by its armour class.
  if (wl.get_ac(Item(get_base_code(shield))) == 0) a += wl.get_ac(shield);
  a += buffs.get(my_buffs, BUFF_AC, a) + get_skill(combat_settings.tactics_skill.get()) * 2.0 / 100;
  // The percentage is relative to 100: at a total of 20, a race value of 110 adds 2. The later
  // ac_bonus is not scaled by race.
  if (const race_struct* r = race_ptr()) a += (r->ac_percent - 100) * a / 100;
  // The form's armour class is a floor here, not a replacement as poly_thaco is in get_thaco.
  if (get_health(HN_POLYMORPHED) != 0) a = std::max(a, static_cast<double>(poly_ac));
  a += ac_bonus;
  if (get_health(HN_CLEAVED) != 0) a *= 0.5;
  return static_cast<float>(a);
}

// Sums skill, item bonuses, level, race, material, stat balance and buffs, in that order, since
// several steps multiply or read the total so far. The special forms return early and take none of
// these.
int Player::get_thaco() {
  if (in_client()) return reported_thaco;
  if (get_health(HN_HEXED) != 0) return 1;
  if (get_health(HN_POLYMORPHED) != 0) return poly_thaco;
  if (get_health(HN_WEREWOLF_FORM) != 0) return PLAYER_LEVELS ? lvl / 3 + 15 : 25;

  const int skill = wl.get_weapon_skill(weapon);
  // An item without a weapon skill (-1) contributes no skill part. Weapon skill 80 and tactics 50
  // give 16 + 3.5 = 19.5.
  double t = skill == -1 ? 0 : get_skill(skill) * 20.0 / 100;
  t += get_skill(combat_settings.tactics_skill.get()) * 7.0 / 100;

  // With an empty weapon slot the gloves stand in for the weapon, both for the bonus here and for
  // the material below.
  long long bonus = weapon_bonus_of(weapon == 0 ? gloves : weapon);
  // Only a real shield adds its bonus; a second weapon held in this slot does not.
  if (wl.get_type(shield) == ITEM_SHIELD) bonus += weapon_bonus_of(shield);
  for (const Item* item : {&ring1, &ring2, &amulet, &belt, &active_shot, &sigil1, &sigil2, &sigil3})
    bonus += weapon_bonus_of(*item);
  t += static_cast<double>(bonus);

  const long long per_level = combat_settings.thaco_per_level.get();
  if (per_level != 0) t += static_cast<double>(lvl / per_level);
  if (const race_struct* r = race_ptr()) t += (r->to_hit_percent - 100) * t / 100;
  const int hitting_material = get_material(weapon == 0 ? gloves : weapon);
  // Multiplies what has been gathered so far; the stat, buff and status bonuses below are added
  // after it and stay unscaled.
  if (hitting_material == MAT_DIAMOND || hitting_material == MAT_ADAMANTIUM) t *= 1.2;

  // Balance bonuses: the stats the weapon wants, in the share it wants them.
  const int governing = sc.get_governing_stat(skill);
  const double si = weapon_str_share();
  const double d = weapon_stat_value();
  const double s = get_str();
  const bool by_intel = governing == STAT_INTEL;
  const long long stat_min = (by_intel ? combat_settings.int_min : combat_settings.dex_min).get();
  const long long stat_rate = (by_intel ? combat_settings.int_rate : combat_settings.dex_rate).get();
  if (stat_rate != 0) {
    // The minimum is split by the weapon's shares. With both minimums 100, both rates 25 and a
    // strength share of 0.6, the thresholds are 40 and 60; a second stat of 90 beside strength 135
    // is in perfect balance and adds 50 / 25 = 2 here and 75 / 25 = 3 below.
    const double v = static_cast<double>(stat_min) * (1 - si);
    if (d > v) t += (d - v) * (1 - imbalance(d, s, 1 - si)) / static_cast<double>(stat_rate);
  }
  const long long str_min = combat_settings.str_min.get();
  const long long str_rate = combat_settings.str_rate.get();
  if (str_rate != 0) {
    const double v = static_cast<double>(str_min) * si;
    if (s > v) t += (s - v) * (1 - imbalance(s, d, si)) / static_cast<double>(str_rate);
  }

  const long long dex_min = combat_settings.dex_min.get();
  const long long dex_rate = combat_settings.dex_rate.get();
  const long long int_min = combat_settings.int_min.get();
  const long long int_rate = combat_settings.int_rate.get();
  const bool armed = weapon != 0;
  // On top of the balance bonus, the governing stat earns whole steps over its full, unsplit
  // minimum. Dexterity and intelligence need something in the weapon slot; strength does not.
  if (armed && governing == STAT_DEX) t += static_cast<double>(whole_steps_above(get_dex(), dex_min, dex_rate));
  if (governing == STAT_STR) t += static_cast<double>(whole_steps_above(get_str(), str_min, str_rate));
  if (armed && governing == STAT_INTEL) t += static_cast<double>(whole_steps_above(get_intel(), int_min, int_rate));

  t += buffs.get(my_buffs, BUFF_AS, t) + static_cast<double>(thaco_bonus);
  if (get_health(HN_POWER) != 0) t += 3;
  // Halved last, so that the buffs and the power bonus are halved too.
  if (get_health(HN_CLEAVED) != 0) t *= 0.5;
  // Rounds to the nearest whole number, halves upward: 12.5 becomes 13.
  return trunc_to_int(std::floor(t + 0.5));
}

// Pairs with get_dmg_sides, which must test the same statuses in the same order, or the dice of
// one form would be rolled with the sides of another.
int Player::get_dmg_dice() {
  if (get_health(HN_HEXED) != 0) return 1;
  if (get_health(HN_POLYMORPHED) != 0) return poly_dice;
  if (get_health(HN_WEREWOLF_FORM) != 0) return 6;
  if (wl.get_weapon_type(weapon) == W_UNARMED) return 1;
  return wl.get_no_dice(weapon);
}

int Player::get_dmg_sides() {
  if (get_health(HN_HEXED) != 0) return 2;
  if (get_health(HN_POLYMORPHED) != 0) return poly_sides;
  // Unlike the dice, the form's sides apply only with an empty weapon slot; otherwise the sides
  // come from the lines below.
  if (get_health(HN_WEREWOLF_FORM) != 0 && weapon == 0) return 6;
  // Together with the single die above, unarmed skill 50 gives 1 + 3, so one four-sided die.
  if (wl.get_weapon_type(weapon) == W_UNARMED) return 1 + trunc_to_int(get_skill(combat_settings.unarmed_skill.get()) / 16);
  return wl.get_no_sides(weapon);
}

// A fifth of the two stats' sum, reduced by their imbalance, as a fraction. Strength 120 and
// dexterity 80 at a share of 0.6 give 0.40; at a share of 0.8 the imbalance is 0.2 and the result
// 0.32.
float Player::stat_damage_multiplier() {
  TraceScope trace("stat dmg bonus");
  const double si = weapon_str_share();
  trace.log("SI=%f", si);
  const int s = get_str();
  const double d = weapon_stat_value();
  double b = (s + d) / 5 * (1 - imbalance(s, d, si));
  if (wl.get_weapon_type(weapon) == W_NOTAWEAPON) b /= 2;
  trace.log("s=%d d=%f si=%f bonus=%f", s, d, si, b);
  return static_cast<float>(b / 100);
}

int Player::get_damage_bonus(float& bonus, float& extra) {
  // Skill scales both outputs from one half at 0 to the full amount at 100.
  const double k = get_skill(wl.get_weapon_skill(weapon)) / 200.0 + 0.5;
  const Item& source = weapon == 0 ? gloves : weapon;
  if (is_dm() && is_cursed(source)) return 0;

  double b = weapon_bonus_of(source);
  // Cursed items are skipped here, whereas get_thaco counts their bonuses.
  for (const Item* item : {&ring1, &ring2, &amulet, &belt, &active_shot})
    if (!is_cursed(*item)) b += weapon_bonus_of(*item);
  const char grade = wl.get_grade(shield);
  if (!is_cursed(shield) && wl.get_type(shield) == ITEM_SHIELD && (grade == A_NA || grade == A_UNARMOURED))
    b += weapon_bonus_of(shield);
  if (!in_arena)
    for (const Item* sigil : {&sigil1, &sigil2, &sigil3})
      if (!is_cursed(*sigil)) b += weapon_bonus_of(*sigil);

  const double q = speed_ratio(weapon);
  // Speed scales only a positive bonus, so a penalty stays the same for every weapon. A bonus of 4
  // at ratio 1.5 becomes 6, and skill 50 (k = 0.75) leaves 4.5.
  if (b > 0 && weapon != 0) b *= q;
  bonus = static_cast<float>(b * k);
  extra = static_cast<float>(stat_damage_multiplier() * 15.15 * q * k);
  return 1;
}

// Returns the extra damage of a critical hit, or 0 for none. The better the skill, the smaller v
// and the likelier the hit.
int Player::get_critical_bonus(bool flag) {
  const int skill = wl.get_weapon_skill(weapon);
  if (skill == -1) return 0;
  const double level = get_skill(skill) * 90.0 / 100;
  // With the flag set, about half the calls succeed at once; the rest still get the ordinary roll.
  auto rolls_critical = [&](double v) { return (flag && int_rand(100) < 50) || int_rand(trunc_to_int(v)) == 1; };

  if (skill == combat_settings.unarmed_skill.get()) {
    // Unarmed criticals need both hands free of real weapons and no armour at all.
    if (!fists_or_fist_weapons() || !is_unarmoured()) return 0;
    double v = 90 - level + 15;
    // Raising v makes criticals rarer with a fist weapon than with bare hands: at skill 50, 80
    // instead of 60.
    if (weapon != 0 && wl.get_type(weapon) == ITEM_WEAPON && wl.get_weapon_type(weapon) == W_UNARMED) v += 20;
    return rolls_critical(v) ? xdy(30, 2) : 0;
  }
  // At skill 100 a one-handed weapon of ordinary material reaches 40 - 25 = 15, a two-handed one
  // 40 - 20 - 13 = 7.
  double v = 90 - level + 40;
  const int material = get_material(weapon);
  if (wl.get_no_hands(weapon) == 2) {
    v -= 20;
    if (material == MAT_ORDINARY)
      v -= 13;
    else if (material == MAT_RUNED || material == MAT_ADDLED)
      v -= 10;
  } else if (material == MAT_ORDINARY) {
    v -= 25;
  } else if (material == MAT_MITHRIL || material == MAT_RUNED || material == MAT_ADDLED) {
    v -= 20;
  }
  return rolls_critical(v) ? xdy(20, 2) : 0;
}

namespace {

// The guards common to blocking and its displayed chance.
bool may_block(Player& p) {
  // Blocking needs either the perk or a configured block skill; with the skill configured, players
  // without the perk may block too.
  if (!p.perks[PERK_BLOCK] && common_config.get("block_skill").empty()) return false;
  if (p.get_health(HN_ASLEEP) != 0 || p.get_health(HN_HELD) != 0 || p.get_health(HN_MEDITATING) != 0) return false;
  return wl.get_weapon_type(p.weapon) != W_MAGE;
}

float block_skill_value(const Player& p, const std::string& block_skill) {
  return p.get_skill(sc.get_skill_nr(block_skill));
}

}  // namespace

// A fraction for display, worked out without random rolls; can_block decides the real blow by its
// own rolls.
float Player::get_block_chance(int ax, int ay) {
  if (!may_block(*this)) return 0;
  const int offset = facing_offset(direction, get_direction(x, y, ax, ay));
  const double facing = offset <= 1 ? 1 : offset == 2 ? 0.5 : 0;
  const float value = shield_block_value(shield);
  if (value == 0) return 0;
  // The facing scales the shield's base only; its bonuses count in full.
  const float base_ac = wl.get_ac(Item(get_base_code(shield)));
  // For the shield worth 51 with base 20, an attack from the side gives 10 + 31 = 41. Without a
  // block skill that is 41 / 200 = 0.205; with skill 80 it is 80 * 41 / 20000 = 0.164.
  const double m = facing * base_ac + (value - base_ac);
  const std::string block_skill = common_config.get("block_skill");
  if (block_skill.empty()) return static_cast<float>(m / 200);
  return static_cast<float>(block_skill_value(*this, block_skill) * m / 20000);
}

bool Player::can_block(int ax, int ay) {
  if (!may_block(*this)) return false;
  const int offset = facing_offset(direction, get_direction(x, y, ax, ay));
  // Half the attacks from the side get past the shield before its value is even considered.
  if (offset == 2 && int_rand(100) < 50) return false;
  if (offset > 2) return false;
  const float c = shield_block_value(shield);
  if (c == 0) return false;
  const std::string block_skill = common_config.get("block_skill");
  // The skill gives additional chances; when these rolls fail, the plain shield roll at the end is
  // still made.
  if (!block_skill.empty()) {
    if (int_rand(12) == 1) return true;
    if (block_skill_value(*this, block_skill) >= static_cast<float>(int_rand(100)) && c > static_cast<float>(int_rand(100)))
      return true;
  }
  return int_rand(12) == 1 || c > static_cast<float>(int_rand(100));
}

bool Player::can_dodge() {
  // A shield stops dodging unless it is of light grade or counts as unarmoured.
  if (wl.get_type(shield) == ITEM_SHIELD && !wl.is_unarmoured(shield) && wl.get_grade(shield) != A_LIGHT) return false;
  if (get_health(HN_HELD) != 0 || get_health(HN_MEDITATING) != 0) return false;
  // Dexterity 250 gives 10, so n is 1000 and about one blow in ten is dodged; 625 gives 5, about
  // one in five. The floor of 3 caps the effect of dexterity at about one in three, and a positive
  // buff value then shrinks n further.
  const double a = std::max(10 - (get_dex() / 5 - 50) / 15.0, 3.0);
  const double b = a * 100;
  const int n = trunc_to_int(b - buffs.get(my_buffs, BUFF_DODGE, b));
  return int_rand(n) < 100;
}

bool Player::bump_rage(float amount) {
  if (common_config.is_true("rage_bump_only_for_rage_class") && sc.get_mana_type(cls) != 'r') return false;
  const int skill = wl.get_weapon_skill(weapon);
  if (skill == -1) return false;
  // Werewolf form lifts the minimum skill of 25, but the weapon must still have a skill.
  if (get_skill(skill) < 25 && get_health(HN_WEREWOLF_FORM) == 0) return false;
  const double f = static_cast<double>(sc.get_race_rage_mult(race)) * amount;
  const double h = buffs.get(my_buffs, BUFF_RAGE_GAIN, f * 100);
  // Renewed before the test for full rage, so that fighting on at the maximum keeps the countdown
  // going.
  cooloffs[CO_RAGE] = 15;
  if (rage > 99) return false;
  // The buff works on the factor times 100, so h / 100 brings its result back to the same scale.
  // With f 1, h 0, a roll of 8 and a speed ratio of 1.5, t is 12.
  double t = (int_rand(8) + 6) * (h / 100 + f) * speed_ratio(weapon);
  if (get_material(weapon == 0 ? gloves : weapon) == MAT_RUNED) t *= 1.33;
  // A successful call adds at least 1 and stops at 100: rage 95 with t 9.3 becomes 100.
  rage = clamp_to_short(std::min<long long>(100, static_cast<long long>(rage) + std::max(1, trunc_to_int(t))));
  return true;
}
