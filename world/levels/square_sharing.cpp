/*
 * Takes the creature off the grid first and only then scans the player slots, so that the sharers
 * registered afterwards have the last word on the square.
 */
#include "world/levels/square_sharing.h"

#include "common/id_pool.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/creature_level.h"

int leave_square(Sentient& s, CreatureLevel& map, int level) {
  map.remove_sent_data(&s);
  int sharers = 0, last = -1;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    Player* o = get_player_ptr(slot, true);
    if (!o || slot == s.id || o->map_level != level || o->x != s.x || o->y != s.y) continue;
    map.set_sent_data(o->x, o->y, o->id, o->code, o);
    last = o->id;
    ++sharers;
  }
  // With players in slots 2 and 5 on the square, `last` is 5 but `sharers` is 2, so the answer is
  // -1.
  return sharers == 1 ? last : -1;
}

int leave_square(Sentient& s, int level) {
  CreatureLevel* map = get_creature_level(level);
  return map ? leave_square(s, *map, level) : -1;
}
