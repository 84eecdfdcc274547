// PLACEHOLDERS until the monster tick, the monsters' decisions, the spawners and pets
// exist (see monster_ai.h, spawners.h and pets.h): monsters do nothing of their own and
// find no target, no spawner makes anything, players have no pets. A pushed monster takes
// one straight step, and a monster taken out of the world leaves its square and the
// registry.
#include "common/utils.h"
#include "rules/monster_ai.h"
#include "rules/pets.h"
#include "rules/spawners.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/levels/creature_level.h"

void do_monsters() {}
bool get_threat_id(Monster*, const std::string&, int& id) {
  id = -1;
  return false;
}
int find_nearest_player_target(Monster*, bool, bool) { return -1; }
int find_nearest_hostile(Monster*, int, int) { return -1; }
int find_target_in_sight(Monster*, int) { return -1; }
bool is_valid_target(int) { return false; }
bool monster_decide_action(Monster*) { return false; }
int monster_do_action(Monster*) { return 0; }

// One step straight towards (or away from) the square, without the path finding.
int move_monster_towards(Monster* m, int x, int y, bool away, int) {
  if (!m || (m->x == x && m->y == y)) return 1;
  int dir = get_direction(m->x, m->y, x, y);
  if (away) dir = (dir + 3) % 8 + 1;
  return m->move_dir(dir, get_creature_level(m->map_level));
}
void set_facing(Sentient*, Sentient*) {}
void set_pursuers_exit(int, int, int, int, int) {}

int checkspawners(int, bool, bool, const std::string&) { return -1; }
void kickstart_spawners(int level) {
  for (int i = 0; i < 5; ++i) checkspawners(level, true, true, "");
}

int save_pet(int) { return 1; }
int load_pet(int, int) { return 0; }
int swap_pet(int, int) { return 1; }
int unload_pet(int) { return 1; }
void delete_pet_file(int) {}
void set_pet(Monster*, int, const std::string&) {}
void order_pet(int, Monster*, const std::string&) {}
int res_pet(int, bool) { return 2; }
bool evolve_pet(int) { return false; }
bool raise_zombie(int, int, int, int) { return false; }
// Only the registry's part: the monster leaves its level's grid and the registry.
void remove_mob(int id, bool) { monsters.remove(id); }
void remove_summons(int) {}
