/*
 * Paces the player's actions by pairing each ready flag with the time stamp of its last use. A
 * call to reopen passes over the gates, opens those whose delay has run out and gathers in
 * next_reopening the earliest time a closed one is due. It then turns what is left of the cast
 * delay into a fraction.
 */
#include "client/gates.h"

#include <algorithm>

namespace {

constexpr int TURN_BASED_DELAY = 100;
constexpr int USE_DELAY = 1000, ACTION_DELAY = 250, SPACE_DELAY = 1000, HIDE_DELAY = 2000;

// Opens the gate when its delay has passed; else keeps the earliest time one will open.
void reopen_one(bool& ready, int64_t stamp, int64_t now, int delay, int64_t& next) {
  if (ready) return;
  // Strictly greater, to match the + 1 below: stamp 1000 with delay 250 stays closed at 1250 and
  // opens at 1251.
  if (now - stamp > delay)
    ready = true;
  else
    next = std::min(next, stamp + delay + 1);
}

}  // namespace

void ReadinessGates::open_all(int64_t now) {
  move_ready = attack_ready = cast_ready = use_ready = true;
  action_ready = space_ready = hide_ready = craft_ready = true;
  last_move_time = last_attack_time = last_cast_time = last_use_time = now;
  last_action_time = last_space_time = last_hide_time = last_craft_time = now;
  cooldown_fraction = 0;
}

void ReadinessGates::reopen(int64_t now, int move_delay, bool turn_based) {
  const auto pick = [turn_based](int normal) { return turn_based ? TURN_BASED_DELAY : normal; };
  int64_t& next = next_reopening;
  next = INT64_MAX;
  reopen_one(move_ready, last_move_time, now, move_delay, next);
  reopen_one(attack_ready, last_attack_time, now, pick(weapon_delay), next);
  reopen_one(use_ready, last_use_time, now, pick(USE_DELAY), next);
  reopen_one(action_ready, last_action_time, now, ACTION_DELAY, next);
  reopen_one(space_ready, last_space_time, now, pick(SPACE_DELAY), next);
  reopen_one(cast_ready, last_cast_time, now, cast_delay, next);
  reopen_one(hide_ready, last_hide_time, now, pick(HIDE_DELAY), next);
  reopen_one(craft_ready, last_craft_time, now, pick(craft_delay), next);
  // A cast_delay of 2000 with 500 elapsed gives 0.75; the check for a positive delay prevents a
  // division by zero.
  if (!cast_ready && cast_delay > 0)
    cooldown_fraction = static_cast<float>(cast_delay - (now - last_cast_time)) / static_cast<float>(cast_delay);
  else
    cooldown_fraction = 0;
}
