#pragma once
// The weapon abilities: rows of the spell-function table (rules/spells.h) that strike with
// the caster's weapon through do_combat and attack_cleanup instead of casting magic, and
// the five that do more than strike (charge, the chained bolts, the battle roar, forcing a
// lock).
#include <string>

#include "rules/spells.h"

class Sentient;

DREL_SPELL_ROUTINE(ability_sliceNdice);
DREL_SPELL_ROUTINE(ability_backstab);
DREL_SPELL_ROUTINE(ability_flurry);
DREL_SPELL_ROUTINE(ability_qp);
DREL_SPELL_ROUTINE(ability_cleave);
DREL_SPELL_ROUTINE(ability_disarm);
DREL_SPELL_ROUTINE(ability_thunderclap);
DREL_SPELL_ROUTINE(ability_melee_aoe);
DREL_SPELL_ROUTINE(ability_taunt);
DREL_SPELL_ROUTINE(ability_headshot);

DREL_SPELL_ROUTINE(ability_charge);
DREL_SPELL_ROUTINE(ability_lightning_bolt_ranged_chain);
DREL_SPELL_ROUTINE(ability_bloodbolt);
DREL_SPELL_ROUTINE(ability_aoe_taunt);
DREL_SPELL_ROUTINE(ability_bash);
