/*
 * Forwards the creature code's script calls through the function pointers in creature_scripts. A
 * null entry is answered here with nothing done, an empty string or 0, the same answers the
 * header's default entries give, so callers need no check of their own.
 */
#include "world/creatures/creature_scripts.h"

CreatureScriptCallers creature_scripts;

void script_monster_func(Monster* m, const std::string& func, int n) {
  if (creature_scripts.monster_func) creature_scripts.monster_func(m, func, n);
}

std::string script_get_boss_name(Monster* m) {
  return creature_scripts.get_boss_name ? creature_scripts.get_boss_name(m) : std::string();
}

std::string script_mob_select_spell(int monster_id, int target_id, const std::vector<std::string>& spell_names) {
  return creature_scripts.mob_select_spell ? creature_scripts.mob_select_spell(monster_id, target_id, spell_names)
                                           : std::string();
}

int script_monster_will_attack(Monster* m, Player* p) {
  return creature_scripts.monster_will_attack ? creature_scripts.monster_will_attack(m, p) : 0;
}
