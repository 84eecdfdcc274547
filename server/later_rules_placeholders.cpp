// PLACEHOLDERS until the combat, monster and advancement rules exist (see later_rules.h).
#include "server/later_rules.h"

#include "common/utils.h"
#include "server/messages.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/creature_level.h"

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

// The whole rule, small as it is: every line but a few ends a meditation.
bool stop_meditating(int slot) {
  Player* p = get_player_ptr(slot, true);
  if (!p || p->get_health(HN_MEDITATING) == 0 || p->get_health(HN_FLYING) != 0) return false;
  p->set_health(HN_MEDITATING, 0);
  p->set_health(HN_STONE_FORM, 0);
  sync_health(slot);
  return true;
}

// One step straight towards (or away from) the square, without the path finding.
int move_monster_towards(Monster* m, int x, int y, bool away, int) {
  if (!m || (m->x == x && m->y == y)) return 1;
  int dir = get_direction(m->x, m->y, x, y);
  if (away) dir = (dir + 3) % 8 + 1;
  return m->move_dir(dir, get_creature_level(m->map_level));
}

void set_pursuers_exit(int, int, int, int, int) {}
void res_player(int, bool, bool) {}
void bump_skill(int, int, float, float, int) {}
int plyr_cast_spell(int, const std::string&, bool, const Item&) { return 0; }
