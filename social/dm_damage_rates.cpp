/*
 * Rolls hits on a creature and divides their total by the whole seconds the swings take. One path
 * measures the player's current weapon; the other sweeps the unnamed weapons over many splits of
 * strength and dexterity and keeps the best of each. The sweep remembers its weapon, strength and
 * peak between calls, so it can stop and resume, while a SweepStance lends the player the tested
 * weapon and skill and gives his own back.
 */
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

bool swept(int code) { return is_swept_weapon(Item(code)); }

}  // namespace

bool is_swept_weapon(const Item& w) { return wl.is_weapon(w) && !wl.is_named(w); }

// The player's own values are saved in the initialisers, before the body changes him. kept_skill_
// needs skill_ and has_skill_, so those must stay declared ahead of it in the class.
SweepStance::SweepStance(Player& p, const Item& w)
    : p_(p), weapon_(p.weapon), str_(p.str), dex_(p.dex), skill_(wl.get_weapon_skill(w)),
      has_skill_(skill_ >= 0 && skill_ < MAX_SKILLS), kept_skill_(has_skill_ ? p.get_raw_skill(skill_) : 0.0f) {
  p.weapon = w;
  if (has_skill_) p.set_skill(skill_, SWEEP_SKILL);
}

SweepStance::~SweepStance() {
  if (has_skill_) p_.set_skill(skill_, kept_skill_);
  p_.weapon = weapon_;
  p_.str = str_;
  p_.dex = dex_;
}

// The limit is tested between whole splits, so 50 hits allowed means three splits, 60 hits. A
// split too quick to be rolled still counts its 20. One weapon has 801 splits, or 16020 hits.
bool PeakDpsSweep::advance(Player& p, Monster& m, int most_hits) {
  if (code_ == 0) next_weapon();
  for (int hits = 0; code_ <= LAST_SWEPT_WEAPON && hits < most_hits;) {
    const SweepStance stance(p, Item(code_));
    for (; str_ <= SWEEP_HIGHEST_STR && hits < most_hits; ++str_, hits += SWEEP_HITS) {
      p.str = static_cast<float>(str_);
      p.dex = static_cast<float>(SWEEP_STAT_TOTAL - str_);
      const int seconds = swing_seconds(p, SWEEP_HITS);
      const int dps = seconds > 0 ? rolled_total(p, m, SWEEP_HITS) / seconds : 0;
      // On a tie the lower strength stays. The peak starts at -1, so even a split of 0 is
      // recorded.
      if (dps > peak_.dps) {
        peak_.dps = dps;
        peak_.str = p.get_float_str();
        peak_.dex = p.get_float_dex();
        peak_.thaco = p.get_thaco();
      }
    }
    // The hits ran out partway: str_ and peak_ wait for the next call, and the stance restores the
    // player as it goes out of scope.
    if (str_ <= SWEEP_HIGHEST_STR) break;
    // The delay is read as the weapon's last split left him.
    p.str = static_cast<float>(SWEEP_HIGHEST_STR);
    p.dex = static_cast<float>(SWEEP_STAT_TOTAL - SWEEP_HIGHEST_STR);
    write_weapon(p, m, stance.skill());
    next_weapon();
  }
  return code_ > LAST_SWEPT_WEAPON;
}

void PeakDpsSweep::next_weapon() {
  do
    ++code_;
  while (code_ <= LAST_SWEPT_WEAPON && !swept(code_));
  str_ = SWEEP_LOWEST_STR;
  peak_ = Peak();
}

void PeakDpsSweep::write_weapon(Player& p, const Monster& m, int skill) {
  const Item w(code_);
  const double si = peak_.str / 1000.0;
  const std::string name = wl.get_full_name(w);
  sweep_.replies.push_back(sprintf_to_string("M w=%s, maxdps=%d str=%.0f dex=%.0f wd=%d si=%.3f", name.c_str(), peak_.dps,
                                             peak_.str, peak_.dex, p.get_delay(true, 0.0f), si));
  sweep_.csv += sprintf_to_string("%s,%s,%d,%d,%.0f,%.0f,%.3f,%d,%s\n", name.c_str(), m.name.c_str(), SWEEP_STAT_TOTAL,
                                  peak_.dps, peak_.str, peak_.dex, si, peak_.thaco,
                                  skill >= 0 ? sc.get_skillname(skill).c_str() : "");
}


// Swings of 1500 ms make 100 hits last 150 seconds, so a total of 3000 gives 20 per second.
DamageRate damage_rate(Player& p, Monster& m, int hits) {
  DamageRate rate;
  const double total = rolled_total(p, m, hits);
  rate.delay = p.get_weapon_delay();
  const int seconds = swing_seconds(p, hits);
  rate.per_second = seconds > 0 ? total / seconds : 0.0;
  return rate;
}

PeakSweep sweep_peak_dps(Player& p, Monster& m) {
  PeakDpsSweep sweep;
  // PEAK_SWEEP_ALL is far above the 346 x 16020 hits a sweep can count, so the first call finishes
  // it.
  while (!sweep.advance(p, m, PEAK_SWEEP_ALL)) {
  }
  return sweep.result();
}

std::string file_safe_name(const std::string& name) {
  std::string safe = name;
  for (char& c : safe)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return safe;
}
