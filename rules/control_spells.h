#pragma once
// Spells that bring creatures into the world or change whose side they are on: summoning,
// clones and mirror images, polymorph, charm, paralysis, mass confusion, turning undead
// and banishing. Each is an effect routine of the spell-function table (rules/spells.h).
#include <string>

#include "rules/spells.h"

class Sentient;

DREL_SPELL_ROUTINE(spell_summon);
DREL_SPELL_ROUTINE(spell_clone);
DREL_SPELL_ROUTINE(spell_polymorph);
DREL_SPELL_ROUTINE(spell_charm);
DREL_SPELL_ROUTINE(spell_paralyse);
DREL_SPELL_ROUTINE(spell_mass_confuse);
DREL_SPELL_ROUTINE(spell_turn);
DREL_SPELL_ROUTINE(spell_banish);
// The damage one undead creature takes from turning.
int get_turn_damage(Sentient* caster, Sentient* target);
