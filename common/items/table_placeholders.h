// Stand-ins for the spell table lookups that the item definitions need; each
// returns the neutral answer of the spell table until that table is part of
// the library.
#pragma once

#include <string>

bool placeholder_spell_is_directional(int spell);                // spells.is_directional: false
bool placeholder_spell_is_autotargeting(int spell);              // spells.is_autotargeting: false
int placeholder_spell_circle(int spell);                         // spells.get_circle: 0
int placeholder_spell_lvl(int spell);                            // spells.get_lvl: 0
std::string placeholder_full_spell_name(int spell, bool plain);  // spells.get_full_spell_name: "invalid"
std::string placeholder_spell_str(int spell);                    // spells.get_spell_str: "invalid"
