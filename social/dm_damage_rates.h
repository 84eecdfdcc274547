#pragma once
// Damage per second of a dungeon master's hits on a creature, for the balance tools. The
// rates come from rolled hits (get_damage) and the weapon's delay between swings.
#include <string>
#include <vector>

#include "common/items/item.h"

class Monster;
class Player;

constexpr int DPS_HITS = 100;
// The sweep of every plain, unnamed weapon: base codes 1 to this one.
constexpr int LAST_SWEPT_WEAPON = 346;
// Each weapon is tried at this skill with every split of the stat total between strength
// (lowest to highest) and dexterity, by this many rolled hits; a split whose swings take
// less than a second is not rolled.
constexpr int SWEEP_HITS = 20, SWEEP_STAT_TOTAL = 1000, SWEEP_LOWEST_STR = 100, SWEEP_HIGHEST_STR = 900;
constexpr float SWEEP_SKILL = 100.0f;
// Whether the sweep takes the weapon (the benchmark rolls the same hits alone).
bool is_swept_weapon(const Item& w);

// The player's weapon, strength and dexterity, and his skill in the weapon set to the
// sweep's; all his own again when it goes.
class SweepStance {
 public:
  SweepStance(Player& p, const Item& w);
  ~SweepStance();
  SweepStance(const SweepStance&) = delete;
  SweepStance& operator=(const SweepStance&) = delete;

  int skill() const { return has_skill_ ? skill_ : -1; }

 private:
  Player& p_;
  const Item weapon_;
  const float str_, dex_;
  const int skill_;
  const bool has_skill_;
  const float kept_skill_;
};

struct DamageRate {
  int delay = 0;            // milliseconds between swings
  double per_second = 0.0;  // 0 when the swings take less than a whole second
};
// `hits` rolled hits with his current weapon and stats.
DamageRate damage_rate(Player& p, Monster& m, int hits);

struct PeakSweep {
  std::vector<std::string> replies;  // one "M w=..." line per weapon
  std::string csv = "weapon,mob,ttlstat,peak dps, str, dex, si, as, sk\n";  // the spreadsheet, header first
};

// For every weapon at skill 100, the best split of 1000 points between strength (100-900)
// and dexterity, 20 rolled hits a split, in steps of a bounded number of hits (whole
// splits) so that the sweep can be spread over passes of the main loop. His weapon,
// strength, dexterity and skills are his own again after each step.
class PeakDpsSweep {
 public:
  // Rolls at most about `most_hits` more hits; true once every weapon is swept.
  bool advance(Player& p, Monster& m, int most_hits);
  const PeakSweep& result() const { return sweep_; }

 private:
  struct Peak {
    int dps = -1;
    float str = 0, dex = 0;
    int thaco = 0;
  };
  void next_weapon();
  void write_weapon(Player& p, const Monster& m, int skill);

  int code_ = 0;  // the weapon being swept; 0 before the first, past LAST_SWEPT_WEAPON after the last
  int str_ = 0;   // its next strength to try
  Peak peak_;
  PeakSweep sweep_;
};
constexpr int PEAK_SWEEP_ALL = 1 << 30;
// The whole sweep at once.
PeakSweep sweep_peak_dps(Player& p, Monster& m);

// The name with everything but letters and digits made '_': a file name that stays in its folder.
std::string file_safe_name(const std::string& name);
