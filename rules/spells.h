#pragma once
// Casting: the cast line ("M"), the checks and costs of a player's cast, the table of 54
// spell functions that maps the function name of a spell's row (dat/spells.txt) to its
// effect routine, and the helpers the effect routines share.
#include <string>

#include "common/items/item.h"

class Sentient;

// Every effect routine: (the spell's name, caster, target or null, free cast, aimed x and
// y, the spell's parameter text) -> true when the spell did not take place (nothing is
// charged and no skill is practised). The routines may remove creatures, the caster
// included.
using SpellRoutine = bool (*)(const std::string& spell_name, Sentient* caster, Sentient* target, bool free_cast, int x,
                              int y, const std::string& params);
// Declares (or begins the definition of) an effect routine of that name.
#define DREL_SPELL_ROUTINE(name)                                                                                  \
  bool name(const std::string& spell_name, Sentient* caster, Sentient* target, bool free_cast, int x, int y, \
            const std::string& params)
// The routine of a function name (the first row of the table with that exact name); null
// when no row has it. Monster casting and the end of meditation call routines through it.
SpellRoutine get_spell_routine(const std::string& function_name);
// Start-up: logs each spell whose function name is in no row (casting it charges and does
// nothing).
void log_unknown_spell_functions();

// A cast line of the player: 1 when the spell went off, else 0; 1 at once for a dead
// caster. With the common setting casting_failure on, the server draws the caster's chance
// itself: a failed draw is paid like the client's reported failure. The item is not used.
int plyr_cast_spell(int slot, const std::string& line, bool free_cast, const Item& item);
// True, and the player told the jail's answer, when he is jailed and the spell (or ability)
// would carry him off: a scroll or an item that casts it is refused before it is used up.
bool refuse_moving_cast_in_jail(int slot, int spell);
// 0 (resisted) or 3 to 10 turns of a timed effect.
int get_spell_duration(Sentient* caster, Sentient* target);
// One roll of a damage formula; the optional outputs receive the parsed dice and bonus.
int roll_spell_damage(Sentient* caster, const std::string& formula, bool average_stats, int* dice_count,
                      int* dice_sides, int* bonus);
// The damage after magic resistance: power is the caster's intelligence, resistance the
// target's magic resistance.
int scale_magic_damage(int power, int resistance, int damage, bool unscaled);
// do_combat refused the attack rather than resolving it.
bool no_combat(int attack_result);
