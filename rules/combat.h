#pragma once
// Every attack of the server (a player's blow or shot, a monster's blow, a spell, an
// ability, a ship's cannon, a script) is two calls in this order: do_combat decides
// whether the attack may happen and how much damage it does, and changes nothing but a
// defender's run of critical hits; attack_cleanup reports the outcome to the players and
// applies it. Counter-attacks are nested pairs of the same two calls with the counters
// switched off, so the nesting is at most two deep.
//
// Both may run script hooks, which may remove creatures: a caller holds ids across them,
// never pointers.
#include "common/combat_codes.h"

class Sentient;

// What do_combat decided: the shared ATR_ codes (common/combat_codes.h). Codes 0, 1 and 2
// come back with ATR_CRITICAL added for a critical hit; every consumer strips it first.
// The defender steers or rides a ship: the damage is meant for the ship.
constexpr int ATR_SHIP = ATR_DODGED + 1;
constexpr int ATR_CRITICAL = 100;
// The attack met its defender: missed, hit, killed, or was blocked, parried or dodged.
inline bool attack_met(int result) {
  return result == ATR_MISS || result == ATR_KILL || result == ATR_HIT || result == ATR_BLOCKED ||
         result == ATR_PARRIED || result == ATR_DODGED;
}

// The attack word: the attack type in bits 0-1 (the shared ATT_ codes: a weapon or natural
// attack, spell or ability damage, turning undead; 3 is turning without the fixed damage
// of 1), the magic type whose resistance applies in bits 8-10 (the MT_ constants of
// world/creatures/health.h) and MT_DODGEABLE.
constexpr int ATTACK_TYPE_BITS = 3;

// A defender of this armour class takes every blow at the average weapon roll (a look at a
// weapon measures it against such a yardstick).
constexpr short AVERAGE_ROLL_AC = -999;

// The combat flags of attack_cleanup are the shared CF_ codes.
// A counter-attack may not provoke another; a riposte keeps the weapon's effects.
constexpr int CF_COUNTER = CF_NO_FOV_UPDATE | CF_AUTO_ATTACK | CF_DONT_BUMP_SKILLS | CF_NO_COUNTERS | CF_NO_WEAPON_EFFECTS;
constexpr int CF_RIPOSTE = CF_COUNTER & ~CF_NO_WEAPON_EFFECTS;

// Decides one attack. *damage receives what attack_cleanup should apply (0 whenever the
// attack is refused; the rolled damage for ATR_BLOCKED). magic_damage is the spell's
// rolled damage for ATT_MAGIC; for the other types 0 is an ordinary attack, a positive
// value a fixed damage without block, dodge or critical, -1 no damage unless the attacker
// is a dungeon master, any other negative value the weapon roll without block and dodge.
// mult scales the weapon roll (0: 1 with critical hits allowed).
int do_combat(Sentient* attacker, Sentient* defender, int word, int* damage, int magic_damage, float mult);
// The weapon damage of one blow; sets *critical when a critical hit was added. 0 for a
// missing creature or a refused damage bonus.
int get_damage(Sentient* attacker, Sentient* defender, float mult, bool* critical);
// A spell gets through the target's magic resistance.
bool beats_magic_resistance(Sentient* caster, Sentient* target);
// The monster could hurt the player of that slot (the experience split asks).
bool is_threat_to_player(Sentient* monster, int player_slot);

// Reports and applies what do_combat decided for these two creatures. *result may be
// rewritten (a parry, armour, a vanished target, a kill by a proc). 1 when the attacker
// died during the clean-up (a counter-attack, a script), else 0.
int attack_cleanup(Sentient* attacker, Sentient* defender, int* result, int damage, int attack_type, int flags);
