#pragma once
// What the weapon abilities share: the checks of the weapon a player holds, one blow with
// the weapon through the combat rules and its clean-up, the rage tiers, and the squares
// around a creature.
#include <initializer_list>
#include <string>

#include "rules/combat.h"
#include "rules/spell_support.h"

class Sentient;

// The clean-up flags of ability blows: none provokes a counter-attack; most leave the
// views to the ability, which refreshes them once at its end.
constexpr int ABILITY_FLAGS = CF_NO_COUNTERS | CF_SUPER_SPLAT;
constexpr int ABILITY_FLAGS_NO_VIEW = ABILITY_FLAGS | CF_NO_FOV_UPDATE;

// The neighbours of a square in the order the abilities walk them: NW, N, NE, E, SE, S,
// SW, W.
constexpr int NEIGHBOUR_DX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int NEIGHBOUR_DY[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// The skill of a player's weapon is the ability's own school (monsters always pass).
bool wields_ability_skill(Sentient* caster, const std::string& ability);
// The skill of a player's weapon is one of the named skills (monsters always pass).
bool wields_one_of(Sentient* caster, std::initializer_list<const char*> skills);
// Tells the caster the weapon will not do; the ability did not take place.
bool wrong_weapon(Sentient* caster);
// Tells the caster the combat rules refused the blow; the ability did not take place.
bool aborted(Sentient* caster);
// The ability is paid in rage.
bool costs_rage(const std::string& ability);
// The rage tier of the caster: 0 below 75, 1 from 75 to 99, 2 from 100.
int rage_tier(const Sentient* caster);
void clear_rage(HeldCreature& caster);
// An ability's strength: its weapon multiplier and two turn counts of what a landed blow
// inflicts (each ability says which).
struct RageStrength {
  float multiplier;
  int turns1, turns2;
};
// The tier of the caster's rage for an ability paid in rage; the top tier for any other.
RageStrength strength_by_rage(const std::string& ability, const Sentient* caster, const RageStrength (&tiers)[3]);

// One weapon blow: what do_combat decided and the damage it leaves to the clean-up.
struct WeaponBlow {
  int result = ATR_INVALID;
  int applied = 0;
};
WeaponBlow weapon_blow(HeldCreature& caster, HeldCreature& target, float multiplier);
// The clean-up of that blow (its result may be rewritten); 1 when the caster died.
int blow_cleanup(HeldCreature& caster, HeldCreature& target, WeaponBlow& blow, int flags);

// The creature standing on (x, y) of the level, x wrapped on a continent; none off the map.
Sentient* creature_on(int level, int x, int y);
// A player target's status line, then a message to him.
void tell_struck_player(Sentient* target, const std::string& text);
