#pragma once
// The readiness gates: an action of a kind may start only while its gate is open. The
// input code closes a gate and stamps its time when it starts the action; the main loop
// opens it again once the gate's delay has passed.
#include <cstdint>

struct ReadinessGates {
  bool move_ready = true, attack_ready = true, cast_ready = true, use_ready = true;
  bool action_ready = true, space_ready = true, hide_ready = true, craft_ready = true;
  int64_t last_move_time = 0, last_attack_time = 0, last_cast_time = 0, last_use_time = 0;
  int64_t last_action_time = 0, last_space_time = 0, last_hide_time = 0, last_craft_time = 0;
  int weapon_delay = 0;  // set by each attack
  int cast_delay = 0;    // set by each cast
  int craft_delay = 0;   // the recipe's time
  float cooldown_fraction = 0;  // share of cast_delay still to wait
  // When the first gate still closed after the last reopen opens; INT64_MAX with all open.
  int64_t next_reopening = INT64_MAX;

  // Every gate open, every stamp at `now`.
  void open_all(int64_t now);
  // Opens each closed gate whose delay has passed (strictly) by `now`; turn-based play
  // shortens most delays. Updates cooldown_fraction.
  void reopen(int64_t now, int move_delay, bool turn_based);
};
