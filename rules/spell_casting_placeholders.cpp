// PLACEHOLDERS until spell casting, the damage spells and the weapon abilities exist (see
// spells.h, damage_spells.h and weapon_abilities.h): nothing is cast, every effect
// routine answers that the spell did not take place, the helpers answer 0 or false.
#include "rules/damage_spells.h"
#include "rules/spells.h"
#include "rules/weapon_abilities.h"

// Null comes back for every name, so a caller must test the pointer before calling through it;
// carry_out takes null as a spell that took place without effect.
SpellRoutine get_spell_routine(const std::string&) { return nullptr; }
int plyr_cast_spell(int, const std::string&, bool, const Item&) { return 0; }
// 0 is also the answer for a resisted effect, so no timed effect gets a length here.
int get_spell_duration(Sentient*, Sentient*) { return 0; }
// The three output pointers are left unwritten, so a caller that reads its variables afterwards
// must have set them beforehand.
int roll_spell_damage(Sentient*, const std::string&, bool, int*, int*, int*) { return 0; }
int scale_magic_damage(int, int, int, bool) { return 0; }
// Refused attacks answer false too, so a caller takes them for attacks that were resolved.
bool no_combat(int) { return false; }

// A SpellRoutine returns true when the spell did not take place; carry_out negates that, and
// plyr_cast_spell then neither charges the caster nor practises the skill.
DREL_SPELL_PLACEHOLDER(spell_harm)
DREL_SPELL_PLACEHOLDER(ability_zap)
DREL_SPELL_PLACEHOLDER(spell_lightning_bolt_autotarget)
DREL_SPELL_PLACEHOLDER(spell_fireball)
DREL_SPELL_PLACEHOLDER(spell_vampyric_attack)
DREL_SPELL_PLACEHOLDER(spell_kill)
DREL_SPELL_PLACEHOLDER(spell_mana_burn)
DREL_SPELL_PLACEHOLDER(spell_hex)
DREL_SPELL_PLACEHOLDER(spell_soultrap)

DREL_SPELL_PLACEHOLDER(spell_spray)
DREL_SPELL_PLACEHOLDER(spell_earthquake)
DREL_SPELL_PLACEHOLDER(spell_lightning_bolt_directional)
DREL_SPELL_PLACEHOLDER(spell_chain_lightning)
void explosion(int, int, int, int, int, int, int) {}
// The handler is never called, so no creature or square is touched.
void spray_area(Sentient*, int, int, int, int, int, bool, SprayHandler) {}
void spray_sleep(Sentient*, int, int, int, int, int, bool) {}
void spray_fire(Sentient*, int, int, int, int, int, bool) {}
void spray_frost(Sentient*, int, int, int, int, int, bool) {}
void spray_arcane(Sentient*, int, int, int, int, int, bool) {}
void spray_bleed(Sentient*, int, int, int, int, int, bool) {}
void spray_poison(Sentient*, int, int, int, int, int, bool) {}

DREL_SPELL_PLACEHOLDER(ability_sliceNdice)
DREL_SPELL_PLACEHOLDER(ability_backstab)
DREL_SPELL_PLACEHOLDER(ability_flurry)
DREL_SPELL_PLACEHOLDER(ability_qp)
DREL_SPELL_PLACEHOLDER(ability_cleave)
DREL_SPELL_PLACEHOLDER(ability_disarm)
DREL_SPELL_PLACEHOLDER(ability_thunderclap)
DREL_SPELL_PLACEHOLDER(ability_melee_aoe)
DREL_SPELL_PLACEHOLDER(ability_taunt)
DREL_SPELL_PLACEHOLDER(ability_headshot)
