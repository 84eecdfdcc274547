#pragma once
// Running totals of the damage the player has dealt and taken, kept by the combat
// messages; the client scripts read them (g_dpst, g_dtpst). The display's damage-per-second
// figures read the recent attacks: the damage of each counted attack and the milliseconds
// since the attack line before it, oldest first, at most ATTACK_QUEUE_LENGTH of each.
#include <cstddef>
#include <cstdint>
#include <deque>

extern int g_dpst;
extern int g_dtpst;

constexpr size_t ATTACK_QUEUE_LENGTH = 10;

struct AttackFigures {
  std::deque<int> damage;
  std::deque<int64_t> interval_ms;
  int64_t last_attack_ms = INT64_MIN;  // the time of the previous attack line

  void reset() { *this = AttackFigures(); }
};
extern AttackFigures attack_figures;
