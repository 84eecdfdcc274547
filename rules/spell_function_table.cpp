// The spell-function table: one effect routine per row of the function names that a
// spell's row in dat/spells.txt may give (common/data/spell_functions.h holds the names).
#include <array>
#include <string>

#include "common/data/spell_functions.h"
#include "common/data/spells.h"
#include "common/log.h"
#include "rules/control_spells.h"
#include "rules/damage_spells.h"
#include "rules/spells.h"
#include "rules/support_spells.h"
#include "rules/weapon_abilities.h"

namespace {

// In the order of spell_function_names.
constexpr std::array<SpellRoutine, NUM_SPELL_FUNCTIONS> routines = {
    spell_earthquake,          // quake
    spell_minor_heal,          // heal
    ability_sliceNdice,        // snd
    ability_flurry,            // flurry
    ability_backstab,          // bs
    ability_bash,              // bash
    ability_qp,                // qp
    ability_cleave,            // cleave
    ability_headshot,          // hs
    ability_disarm,            // disarm
    ability_bloodbolt,         // bb
    ability_thunderclap,       // tc
    ability_melee_aoe,         // meleeaoe
    ability_zap,               // zap
    ability_taunt,             // taunt
    ability_charge,            // charge
    spell_turn,                // turn
    spell_mass_confuse,        // confuse
    spell_blink_random,        // blinkrnd
    spell_reveal,              // reveal
    spell_invisibility,        // invis
    spell_full_heal,           // fheal
    spell_cure_poison,         // curep
    spell_cure_disease,        // cured
    spell_kill,                // kill
    spell_charm,               // charm
    spell_harm,                // harm
    spell_paralyse,            // paralyse
    spell_fireball,            // fireball
    spell_lightning_bolt_autotarget,      // lbolta
    spell_chain_lightning,                // lboltch
    ability_lightning_bolt_ranged_chain,  // lboltrch
    spell_hex,                 // hex
    spell_mana_burn,           // manaburn
    spell_clone,               // clone
    spell_vampyric_attack,     // vamp
    spell_soultrap,            // soultrap
    spell_spray,               // spray
    spell_blink,               // blink
    spell_lightning_bolt_directional,  // lboltd
    spell_summon,              // summon
    spell_armour,              // armour
    spell_light,               // light
    spell_polymorph,           // polymorph
    spell_set_health,          // seth
    spell_locate,              // locate
    spell_unlock,              // unlock
    spell_resurrect,           // resurrect
    spell_mark,                // mark
    spell_recall,              // recall
    spell_banish,              // banish
    ability_aoe_taunt,         // aoetaunt
    spell_seize,               // seize
    spell_scripted,            // script
};

}  // namespace

SpellRoutine get_spell_routine(const std::string& function_name) {
  const int row = find_spell_function(function_name);
  return row < 0 ? nullptr : routines[static_cast<size_t>(row)];
}

void log_unknown_spell_functions() {
  for (int id = 0; id < spells.get_num_spells(); ++id) {
    const spell_struct& s = spells.rows[static_cast<size_t>(id)];
    if (s.name.empty() || is_spell_function(s.func_name)) continue;
    writelog("spell %x (%s) names the function [%s], which no spell function has: casting it does nothing", id,
             s.name.c_str(), s.func_name.c_str());
  }
}
