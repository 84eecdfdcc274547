#include "social/dm_damage_rates.h"

#include <cctype>

#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/strings.h"
#include "rules/combat.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

namespace {

int rolled_total(Player& p, Monster& m, int hits) {
  int total = 0;
  for (int i = 0; i < hits; ++i) {
    bool critical = false;
    total += get_damage(&p, &m, 1.0f, &critical);
  }
  return total;
}

// The whole seconds that `hits` swings take; 0 below one second.
int swing_seconds(Player& p, int hits) { return p.get_weapon_delay() * hits / 1000; }

struct Peak {
  int dps = -1;
  float str = 0, dex = 0;
  int thaco = 0;
};

Peak best_split(Player& p, Monster& m) {
  Peak peak;
  for (int s = SWEEP_LOWEST_STR; s <= SWEEP_HIGHEST_STR; ++s) {
    p.str = static_cast<float>(s);
    p.dex = static_cast<float>(SWEEP_STAT_TOTAL - s);
    const int seconds = swing_seconds(p, SWEEP_HITS);
    const int dps = seconds > 0 ? rolled_total(p, m, SWEEP_HITS) / seconds : 0;
    if (dps > peak.dps) {
      peak.dps = dps;
      peak.str = p.get_float_str();
      peak.dex = p.get_float_dex();
      peak.thaco = p.get_thaco();
    }
  }
  return peak;
}

}  // namespace

DamageRate damage_rate(Player& p, Monster& m, int hits) {
  DamageRate rate;
  const double total = rolled_total(p, m, hits);
  rate.delay = p.get_weapon_delay();
  const int seconds = swing_seconds(p, hits);
  rate.per_second = seconds > 0 ? total / seconds : 0.0;
  return rate;
}

bool is_swept_weapon(const Item& w) { return wl.is_weapon(w) && !wl.is_named(w); }

PeakSweep sweep_peak_dps(Player& p, Monster& m) {
  PeakSweep sweep;
  sweep.csv = "weapon,mob,ttlstat,peak dps, str, dex, si, as, sk\n";
  const Item weapon = p.weapon;
  const float str = p.str, dex = p.dex;
  for (int code = 1; code <= LAST_SWEPT_WEAPON; ++code) {
    const Item w(code);
    if (!is_swept_weapon(w)) continue;
    p.weapon = w;
    const int skill = wl.get_weapon_skill(w);
    const bool has_skill = skill >= 0 && skill < MAX_SKILLS;
    const float kept_skill = has_skill ? p.get_raw_skill(skill) : 0.0f;
    if (has_skill) p.set_skill(skill, SWEEP_SKILL);
    const Peak peak = best_split(p, m);
    const double si = peak.str / 1000.0;
    const std::string name = wl.get_full_name(w);
    sweep.replies.push_back(sprintf_to_string("M w=%s, maxdps=%d str=%.0f dex=%.0f wd=%d si=%.3f", name.c_str(), peak.dps,
                                              peak.str, peak.dex, p.get_delay(true, 0.0f), si));
    sweep.csv += sprintf_to_string("%s,%s,%d,%d,%.0f,%.0f,%.3f,%d,%s\n", name.c_str(), m.name.c_str(), SWEEP_STAT_TOTAL,
                                   peak.dps, peak.str, peak.dex, si, peak.thaco,
                                   has_skill ? sc.get_skillname(skill).c_str() : "");
    if (has_skill) p.set_skill(skill, kept_skill);
  }
  // He keeps his own weapon and stats: the sweep's last weapon was never his.
  p.weapon = weapon;
  p.str = str;
  p.dex = dex;
  return sweep;
}

std::string file_safe_name(const std::string& name) {
  std::string safe = name;
  for (char& c : safe)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return safe;
}
