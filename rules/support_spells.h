#pragma once
// Spells that do not attack: healing and cures, armour and light, invisibility and
// revealing, locating, unlocking, blinks, marks and recalls, pulling a target close,
// setting any status, scripted spells and raising the dead. Each is an effect routine of
// the spell-function table (rules/spells.h).
#include <string>

#include "rules/spells.h"

class Sentient;

DREL_SPELL_ROUTINE(spell_minor_heal);
DREL_SPELL_ROUTINE(spell_full_heal);
DREL_SPELL_ROUTINE(spell_cure_poison);
DREL_SPELL_ROUTINE(spell_cure_disease);
DREL_SPELL_ROUTINE(spell_armour);
DREL_SPELL_ROUTINE(spell_light);
DREL_SPELL_ROUTINE(spell_invisibility);
DREL_SPELL_ROUTINE(spell_reveal);
DREL_SPELL_ROUTINE(spell_locate);
DREL_SPELL_ROUTINE(spell_unlock);
DREL_SPELL_ROUTINE(spell_blink);
DREL_SPELL_ROUTINE(spell_blink_random);
DREL_SPELL_ROUTINE(spell_mark);
DREL_SPELL_ROUTINE(spell_recall);
DREL_SPELL_ROUTINE(spell_seize);
DREL_SPELL_ROUTINE(spell_set_health);
DREL_SPELL_ROUTINE(spell_scripted);
DREL_SPELL_ROUTINE(spell_resurrect);
