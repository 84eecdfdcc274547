// Stand-ins for the skill, spell and tile table lookups that the item
// definitions need; each returns the neutral answer of the table it stands for
// until that table is part of the library.
#pragma once

#include <string>

int placeholder_max_classes();                                   // sc.max_classes(): 0
char placeholder_short_classname(int cls);                       // sc.get_short_classname: 0
int placeholder_max_skills();                                    // sc.max_skills(): 0
std::string placeholder_skillname(int skill);                    // sc.get_skillname: ""
std::string placeholder_stat_name(int stat);                     // sc.get_stat_name: ""
std::string placeholder_short_stat_name(int stat);               // sc.get_short_stat_name: ""
bool placeholder_spell_is_directional(int spell);                // spells.is_directional: false
bool placeholder_spell_is_autotargeting(int spell);              // spells.is_autotargeting: false
int placeholder_spell_circle(int spell);                         // spells.get_circle: 0
int placeholder_spell_lvl(int spell);                            // spells.get_lvl: 0
std::string placeholder_full_spell_name(int spell, bool plain);  // spells.get_full_spell_name: "invalid"
std::string placeholder_spell_str(int spell);                    // spells.get_spell_str: "invalid"
void placeholder_copy_tile(int src, int dst);                    // tiledata.copy_tile: nothing
