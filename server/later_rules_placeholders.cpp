// PLACEHOLDERS until the combat, monster and advancement rules exist (see later_rules.h).
#include "server/later_rules.h"

void do_monsters() {}
int checkspawners(int, bool, bool, const std::string&) { return -1; }
void polymorph_player_into_werewolf(int) {}
int save_pet(int) { return 1; }
std::string get_player_title(int) { return ""; }
