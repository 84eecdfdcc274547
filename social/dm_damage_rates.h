#pragma once
// Damage per second of a dungeon master's hits on a creature, for the balance tools. The
// rates come from rolled hits (get_damage) and the weapon's delay between swings.
#include <string>
#include <vector>

class Monster;
class Player;

constexpr int DPS_HITS = 100;
// The sweep of every plain, unnamed weapon: base codes 1 to this one.
constexpr int LAST_SWEPT_WEAPON = 346;

struct DamageRate {
  int delay = 0;            // milliseconds between swings
  double per_second = 0.0;  // 0 when the swings take less than a whole second
};
// `hits` rolled hits with his current weapon and stats.
DamageRate damage_rate(Player& p, Monster& m, int hits);

struct PeakSweep {
  std::vector<std::string> replies;  // one "M w=..." line per weapon
  std::string csv;                   // the spreadsheet, header first
};
// For every weapon at skill 100, the best split of 1000 points between strength (100-900)
// and dexterity. His weapon, strength, dexterity and skills are as before afterwards.
PeakSweep sweep_peak_dps(Player& p, Monster& m);

// The name with everything but letters and digits made '_': a file name that stays in its folder.
std::string file_safe_name(const std::string& name);
