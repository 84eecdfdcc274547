// PLACEHOLDERS until player death and resurrection, kill rewards and experience exist
// (see deaths.h, kill_rewards.h and experience.h): a player's hit points fall, and nothing
// else happens; every question answers its neutral value.
#include <algorithm>
#include <climits>

#include "rules/deaths.h"
#include "rules/experience.h"
#include "rules/kill_rewards.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

// Only the hit points: no report, no death.
void damage_player(int player_id, int damage, int, int, const std::string&, int, int) {
  Player* p = get_player_ptr(player_id, true);
  if (!p || damage <= 0) return;
  p->hp = static_cast<int>(std::max<long long>(static_cast<long long>(p->hp) - damage, INT_MIN));
}
void kill_player(int, int, bool, const std::string&) {}
void do_permadeath(int, bool) {}
void add_to_scoreboard(const std::string&, int, int, int, const std::string&) {}
void res_player(int, bool, bool) {}

void handle_monster_death(int, int) {}
void split_kill_experience(int, int) {}
void showtreasure(Monster*, int) {}
void update_kill_quests(Player*, Monster*) {}
void give_ear(int, Monster*) {}

int give_xp(int, int, bool, bool) { return 0; }
void give_party_xp(int, int) {}
void divide_loot(int, const Item&, int) {}
bool check_level(int) { return false; }
void adj_stat(int, int, float) {}
float adj_skill(int, int, float, bool) { return 0; }
void bump_skill(int, int, float, float, int) {}
int get_skill_cap(int) { return 0; }
float get_max_class_points(int) { return 0; }
int get_remort_setting() { return 0; }
bool plyr_learn_spell(int, int, bool) { return false; }
std::string get_player_title(int) { return ""; }
