#pragma once
// Included by the generated server bindings (spell_functions.pkg): one wrapper per effect
// routine that scripts call by the routine's own name. A call without a caster answers
// true (no effect) before the routine runs, so no routine meets a null caster from a
// script; a null target is handed on.
#include <string>

#include "rules/control_spells.h"
#include "rules/damage_spells.h"
#include "rules/spells.h"
#include "rules/support_spells.h"
#include "rules/weapon_abilities.h"

class Sentient;

#define DREL_SCRIPT_CAST(routine)                                                                                \
  inline bool script_cast_##routine(const std::string& spell_name, Sentient* caster, Sentient* target,        \
                                    bool free_cast, int x, int y, const std::string& params) {                \
    return !caster || routine(spell_name, caster, target, free_cast, x, y, params);                           \
  }

DREL_SCRIPT_CAST(spell_earthquake)
DREL_SCRIPT_CAST(spell_turn)
DREL_SCRIPT_CAST(spell_mass_confuse)
DREL_SCRIPT_CAST(spell_blink_random)
DREL_SCRIPT_CAST(spell_reveal)
DREL_SCRIPT_CAST(spell_invisibility)
DREL_SCRIPT_CAST(spell_light)
DREL_SCRIPT_CAST(spell_polymorph)
DREL_SCRIPT_CAST(spell_locate)
DREL_SCRIPT_CAST(spell_mark)
DREL_SCRIPT_CAST(spell_recall)
DREL_SCRIPT_CAST(spell_minor_heal)
DREL_SCRIPT_CAST(spell_full_heal)
DREL_SCRIPT_CAST(spell_cure_poison)
DREL_SCRIPT_CAST(spell_cure_disease)
DREL_SCRIPT_CAST(spell_kill)
DREL_SCRIPT_CAST(spell_charm)
DREL_SCRIPT_CAST(spell_harm)
DREL_SCRIPT_CAST(spell_paralyse)
DREL_SCRIPT_CAST(spell_fireball)
DREL_SCRIPT_CAST(spell_lightning_bolt_autotarget)
DREL_SCRIPT_CAST(spell_chain_lightning)
DREL_SCRIPT_CAST(spell_hex)
DREL_SCRIPT_CAST(spell_mana_burn)
DREL_SCRIPT_CAST(spell_clone)
DREL_SCRIPT_CAST(spell_vampyric_attack)
DREL_SCRIPT_CAST(spell_soultrap)
DREL_SCRIPT_CAST(spell_armour)
DREL_SCRIPT_CAST(spell_set_health)
DREL_SCRIPT_CAST(spell_scripted)
DREL_SCRIPT_CAST(spell_unlock)
DREL_SCRIPT_CAST(spell_resurrect)
DREL_SCRIPT_CAST(ability_sliceNdice)
DREL_SCRIPT_CAST(ability_flurry)
DREL_SCRIPT_CAST(ability_backstab)
DREL_SCRIPT_CAST(ability_bash)
DREL_SCRIPT_CAST(ability_qp)
DREL_SCRIPT_CAST(ability_cleave)
DREL_SCRIPT_CAST(ability_headshot)
DREL_SCRIPT_CAST(ability_disarm)
DREL_SCRIPT_CAST(ability_bloodbolt)
DREL_SCRIPT_CAST(ability_thunderclap)
DREL_SCRIPT_CAST(ability_zap)
DREL_SCRIPT_CAST(ability_charge)
DREL_SCRIPT_CAST(spell_spray)
DREL_SCRIPT_CAST(spell_blink)
DREL_SCRIPT_CAST(spell_lightning_bolt_directional)
DREL_SCRIPT_CAST(spell_summon)

#undef DREL_SCRIPT_CAST
