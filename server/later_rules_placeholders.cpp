// PLACEHOLDERS until the combat, monster and advancement rules exist (see later_rules.h).
#include "server/later_rules.h"

#include "world/creatures/monsters.h"

void do_monsters() {}
int checkspawners(int, bool, bool, const std::string&) { return -1; }
void kickstart_spawners(int level) {
  for (int i = 0; i < 5; ++i) checkspawners(level, true, true, "");
}
void unload_pet(int) {}
// Only the registry's part: the monster leaves its level's grid and the registry.
void remove_mob(int id, int) { monsters.remove(id); }
void polymorph_player_into_werewolf(int) {}
int save_pet(int) { return 1; }
std::string get_player_title(int) { return ""; }
int load_pet(int, int) { return 0; }
void remove_summons(int) {}
void check_griefer(int) {}
void note_griefer_position(int) {}
void check_level(int) {}
int get_skill_cap(int) { return 0; }
