#include "world/creatures/spawning.h"

#include "common/id_pool.h"
#include "common/log.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"
#include "world/view/field_of_view.h"

namespace {

Monster* spawn_and_show(int code, int x, int y, int level, bool exact, bool no_fov) {
  Monster* m = spawn_monster(code, x, y, level, exact);
  if (m && !no_fov) update_everyones_fov(m, -1, -1, -1);
  return m;
}

}  // namespace

Monster* spawn_monster(int code, int x, int y, int level, bool exact) {
  if (level < 0 || level >= num_levels || x < 0 || y < 0) return nullptr;
  if (!get_loaded_map(level)) load_map(level, true, -1);
  SMap* map = get_loaded_map(level);
  if (!map || x >= map->width || y >= map->height) return nullptr;
  if (!monsters.is_valid_base(code)) return nullptr;
  const Mover mover = monsters.mover(code);
  if (!exact || !map->notblocked(x, y, mover)) {
    if (map->find_free_square(x, y, x, y, mover) != 0) return nullptr;
  }
  const int id = sentient_ids.allocate(false);
  if (id < FIRST_SENTIENT_ID) return nullptr;
  Monster* m = monsters.add(id, code, x, y, level);
  if (!m) {
    // The id was never given to a creature: it goes back at once.
    sentient_ids.release(id);
    return nullptr;
  }
  // Equipping the monster ran a script, which may have unloaded the level (nobody stands
  // on it, and the monster was not on it yet): the square it was given is gone with it.
  if (get_loaded_map(level) != map) {
    monsters.remove(id);
    return nullptr;
  }
  map->set_sent_data(x, y, id, m->code, m);
  return m;
}

Monster* spawn_at(int code, int x, int y, int level, bool no_fov) {
  return spawn_and_show(code, x, y, level, true, no_fov);
}

Monster* spawn_near(int code, int x, int y, int level, bool no_fov) {
  return spawn_and_show(code, x, y, level, false, no_fov);
}

Monster* spawn_near_id(int code, int id, bool no_fov) {
  const Sentient* s = get_sent_ptr(id);
  if (!s) return nullptr;
  return spawn_and_show(code, s->x, s->y, s->map_level, false, no_fov);
}

void move_mob(Monster* m, int x, int y) {
  if (!m) return;
  SMap* map = get_loaded_map(m->map_level);
  if (!map || !map->on_map(x, y)) return;
  leave_square(*m, m->map_level);
  m->mov_to(x, y);
  m->startx = m->x;
  m->starty = m->y;
  map->set_sent_data(x, y, m->id, m->code, m);
  m->clear_path();
}
