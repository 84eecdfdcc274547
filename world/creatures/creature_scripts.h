#pragma once
// The script functions the creature code calls by name. They run in the server's script
// host, which sits above this library: the host installs its callers here at start-up
// (services/hooks_creatures.cpp). Each entry's default answers as a failed script call
// does.
#include <string>
#include <vector>

class Monster;
class Player;

struct CreatureScriptCallers {
  // Calls the named script function with the monster and the number.
  void (*monster_func)(Monster* m, const std::string& func, int n) = [](Monster*, const std::string&, int) {};
  // "get_boss_name" (monster): the boss's new name; "" when the call fails.
  std::string (*get_boss_name)(Monster* m) = [](Monster*) { return std::string(); };
  // "mob_select_spell" (monster id, target id, spell names): the chosen name; "" likewise.
  std::string (*mob_select_spell)(int monster_id, int target_id, const std::vector<std::string>& spell_names) =
      [](int, int, const std::vector<std::string>&) { return std::string(); };
  // "monster_will_attack" (monster, player): non-zero when it attacks that player; 0
  // likewise.
  int (*monster_will_attack)(Monster* m, Player* p) = [](Monster*, Player*) { return 0; };
};

inline constinit CreatureScriptCallers creature_scripts;
