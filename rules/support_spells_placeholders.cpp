// PLACEHOLDERS until the healing, utility and movement spells, the summoning and control
// spells and the charge, chain, roar and bash abilities exist (see support_spells.h,
// control_spells.h and weapon_abilities.h): every effect routine answers that the spell
// did not take place.
#include "rules/control_spells.h"
#include "rules/support_spells.h"
#include "rules/weapon_abilities.h"

DREL_SPELL_PLACEHOLDER(spell_minor_heal)
DREL_SPELL_PLACEHOLDER(spell_full_heal)
DREL_SPELL_PLACEHOLDER(spell_cure_poison)
DREL_SPELL_PLACEHOLDER(spell_cure_disease)
DREL_SPELL_PLACEHOLDER(spell_armour)
DREL_SPELL_PLACEHOLDER(spell_light)
DREL_SPELL_PLACEHOLDER(spell_invisibility)
DREL_SPELL_PLACEHOLDER(spell_reveal)
DREL_SPELL_PLACEHOLDER(spell_locate)
DREL_SPELL_PLACEHOLDER(spell_unlock)
DREL_SPELL_PLACEHOLDER(spell_blink)
DREL_SPELL_PLACEHOLDER(spell_blink_random)
DREL_SPELL_PLACEHOLDER(spell_mark)
DREL_SPELL_PLACEHOLDER(spell_recall)
DREL_SPELL_PLACEHOLDER(spell_seize)
DREL_SPELL_PLACEHOLDER(spell_set_health)
DREL_SPELL_PLACEHOLDER(spell_scripted)
DREL_SPELL_PLACEHOLDER(spell_resurrect)

DREL_SPELL_PLACEHOLDER(spell_summon)
DREL_SPELL_PLACEHOLDER(spell_clone)
DREL_SPELL_PLACEHOLDER(spell_polymorph)
DREL_SPELL_PLACEHOLDER(spell_charm)
DREL_SPELL_PLACEHOLDER(spell_paralyse)
DREL_SPELL_PLACEHOLDER(spell_mass_confuse)
DREL_SPELL_PLACEHOLDER(spell_turn)
DREL_SPELL_PLACEHOLDER(spell_banish)
int get_turn_damage(Sentient*, Sentient*) { return 0; }

DREL_SPELL_PLACEHOLDER(ability_charge)
DREL_SPELL_PLACEHOLDER(ability_lightning_bolt_ranged_chain)
DREL_SPELL_PLACEHOLDER(ability_bloodbolt)
DREL_SPELL_PLACEHOLDER(ability_aoe_taunt)
DREL_SPELL_PLACEHOLDER(ability_bash)
