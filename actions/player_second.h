#pragma once
// One player's second inside the per-player timer: who it is for, what the second found
// (sunlight) and what it changed, so that the player gets one sync line at its end. The
// steps live in files by subject (regeneration.h, meditation.h, hazards.h); each takes
// this context and looks the player up through it after anything that can remove him.
#include <string>

class Player;

class PlayerSecond {
 public:
  explicit PlayerSecond(int slot);

  // The player this second is for, or null once the slot no longer holds him in the game
  // (a script, a death or a removal took him out in the middle of the frame).
  Player* player() const;

  const int id;
  // The player burns in the sun this second (a vampire on a sunny level, unprotected).
  bool in_sunlight = false;
  bool stats_changed = false;
  bool statuses_changed = false;
  bool full_sync = false;

 private:
  // What tells this player from a later holder of the slot.
  std::string name_;
  int online_seconds_;
};

// Damage from the player's surroundings or his statuses, with its cause text and the
// attacker number the death messages read (ATTACKER_* of rules/deaths.h).
void damage_from(int slot, int amount, int attacker_id, const std::string& cause);
