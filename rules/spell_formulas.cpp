// The numbers the effect routines share: how long a timed effect lasts, one roll of a
// spell's damage formula, the damage left after magic resistance, and which attack
// results mean the attack never happened.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "common/data/skills_classes.h"
#include "common/log.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "rules/spell_support.h"
#include "rules/spells.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/player.h"
#include "world/creatures/sentient.h"
#include "world/levels/line_scan.h"

namespace {

// A damage formula as the pattern "%dd%d + %s /%d" reads it: dice count, the letter d,
// dice sides, a plus, a token, an optional slash and divisor. Reading stops at the first
// character that does not fit, so options may follow after a ':'.
struct DamageFormula {
  int parts = 0;  // how many of the four values were read
  int dice = 0, sides = 0, divisor = 1;
  std::string token;
};

DamageFormula read_formula(const std::string& text) {
  DamageFormula f;
  LineScan r(text);
  if (!r.number(f.dice)) return f;
  f.parts = 1;
  if (!r.lit('d') || !r.number(f.sides)) return f;
  f.parts = 2;
  if (!r.spaced_lit("+") || !r.word(f.token, text.size())) return f;
  f.parts = 3;
  if (r.spaced_lit("/") && r.number(f.divisor)) f.parts = 4;
  // A divisor of 0 (or below) in a data file would divide by zero; it counts as none.
  if (f.divisor < 1) f.divisor = 1;
  return f;
}

int formula_bonus(Sentient* caster, const DamageFormula& f, bool average_stats) {
  const int d = f.divisor;
  if (f.token == "level") {
    if (PLAYER_LEVELS) return caster->lvl / d;
    const double sum = static_cast<double>(caster->get_float_str()) + caster->get_float_intel() +
                       caster->get_float_dex() - 75;
    return std::max(1, trunc_to_int(sum * static_cast<double>(STAT_VALUE) / 6)) / d;
  }
  const int stat = sc.get_stat_num(f.token);
  if (average_stats) {
    if (stat == 0) return d;
    const long long sum = static_cast<long long>(caster->get_str()) + caster->get_dex() + caster->get_intel();
    return clamp_to_int(sum / 3 / d);
  }
  switch (stat) {
    case 1: return caster->get_str() / d;
    case 2: return caster->get_dex() / d;
    case 3: return caster->get_intel() / d;
    case 0: {
      const int n = whole_number(f.token);
      return n > 0 ? n : d;
    }
    default: return d;
  }
}

}  // namespace

int roll_spell_damage(Sentient* caster, const std::string& formula, bool average_stats, int* dice_count,
                      int* dice_sides, int* bonus) {
  if (!caster) return 0;
  int n = 3, m = 3, b = 0;
  if (!formula.empty()) {
    const DamageFormula f = read_formula(formula);
    n = f.dice;
    m = f.sides;
    if (f.parts >= 3) b = formula_bonus(caster, f, average_stats);
  }
  if (dice_count) *dice_count = n;
  if (dice_sides) *dice_sides = m;
  if (bonus) *bonus = b;
  return clamp_to_int(static_cast<long long>(xdy(n, m)) + b);
}

int scale_magic_damage(int power, int resistance, int damage, bool unscaled) {
  if (unscaled) return damage;
  float factor = 1.1f;
  if (resistance != 0)
    factor = static_cast<float>(1.1 - (static_cast<double>(resistance) - power) / (resistance * 0.25));
  if (std::isnan(factor)) factor = 1.1f;
  factor = std::clamp(factor, 0.25f, 1.1f);
  const int scaled = trunc_to_int(std::floor(static_cast<double>(damage) * factor + 0.5));
  return std::max(1, scaled);
}

int get_spell_duration(Sentient* caster, Sentient* target) {
  TraceScope trace("get spell duration");
  if (!caster || !target) return 0;
  trace.log("caster int=%d", caster->get_intel());
  if (!beats_magic_resistance(caster, target) && int_rand(3) == 1) return 0;
  const int r = std::max(1, target->get_magic_resistance());
  const int q = caster->get_intel() / r;
  const float d = std::clamp(static_cast<float>(q * 6.0), 3.0f, 10.0f);
  return static_cast<int>(d);
}

bool no_combat(int attack_result) {
  switch (attack_result) {
    case ATR_NOTHING:
    case ATR_GOOD_NPC:
    case ATR_INVALID:
    case ATR_XP_ONLY:
    case ATR_FRIENDLY_FIRE:
    case ATR_NO_PVP:
    case ATR_NOOB:
    case ATR_NON_PVP_TARGET:
    case ATR_NON_PVP_ATTACKER:
    case ATR_NOT_MY_TARGET:
    case ATR_QUEST_OWNER_MUST_KILL: return true;
    default: return false;
  }
}
