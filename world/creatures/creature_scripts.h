#pragma once
// The script functions the creature code calls by name. They run in the server's script
// host, which sits above this library: the host installs its callers here at start-up.
// While a caller is missing, the call answers as a failed script call does.
#include <functional>
#include <string>
#include <vector>

class Monster;
class Player;

struct CreatureScriptCallers {
  // Calls the named script function with the monster and the number.
  std::function<void(Monster*, const std::string&, int)> monster_func;
  // "get_boss_name" (monster): the boss's new name.
  std::function<std::string(Monster*)> get_boss_name;
  // "mob_select_spell" (monster id, target id, spell names): the chosen name.
  std::function<std::string(int, int, const std::vector<std::string>&)> mob_select_spell;
  // "monster_will_attack" (monster, player): non-zero when it attacks that player.
  std::function<int(Monster*, Player*)> monster_will_attack;
};

extern CreatureScriptCallers creature_scripts;

void script_monster_func(Monster* m, const std::string& func, int n);
std::string script_get_boss_name(Monster* m);                 // "" when the call fails
std::string script_mob_select_spell(int monster_id, int target_id,
                                    const std::vector<std::string>& spell_names);  // "" likewise
int script_monster_will_attack(Monster* m, Player* p);        // 0 likewise
