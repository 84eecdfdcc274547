/*
 * Answers shared questions about alignment, distance and sight, and makes two changes to a
 * monster's state. Nothing is kept between calls: levels are looked up by number each time, and
 * one that is not loaded gives no sight and no map entry. Monster and player ids travel in the
 * same fields, so player_target filters an id before it is used as a player slot.
 */
#include "rules/monster_support.h"

#include <cmath>
#include <cstdlib>

#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/creature_kind.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"

namespace {

// Past this a distance on a continent may be shorter the other way round.
constexpr float SEAM_CHECK_DISTANCE = 20.0f;

}  // namespace

int hostile_alignment(Monster* m) {
  const int own = m->get_align();
  if (m->get_health(HN_CONFUSED) != 0) return own == ALIGN_GOOD ? ALIGN_GOOD : ALIGN_EVIL;
  return own == ALIGN_EVIL ? ALIGN_GOOD : ALIGN_EVIL;
}

std::string called(const Monster& m) { return (m.named ? std::string() : std::string("The ")) + m.name; }

float seam_distance(const SMap* map, int x1, int y1, int x2, int y2) {
  float d = distance(x1, y1, x2, y2);
  // On one row of a continent 200 wide, x 190 and x 5 are 185 apart; 190 becomes -10 and the
  // result is 15.
  if (map && map->type == CONTINENT && d > SEAM_CHECK_DISTANCE) {
    // The square further east, taken one level's width west.
    if (x1 > x2)
      x1 -= map->width;
    else
      x2 -= map->width;
    d = distance(x1, y1, x2, y2);
  }
  return d;
}

bool within(const Sentient& a, const Sentient& b, int r) {
  return within_range(a.x, a.y, a.map_level, b.x, b.y, b.map_level, r);
}

bool sees(const Monster& m, int x, int y, int range) {
  const SMap* map = get_loaded_map(m.map_level);
  return map && map->can_see_with_LOS(m.x, m.y, x, y, range, true);
}

Sentient* player_target(int id) { return id >= 0 && id < MAX_PLAYERS ? get_player_ptr(id, true) : nullptr; }

void turn_to_fight(Monster& m) {
  m.morale = 0;
  m.action = MA_NOTHING;
  if (player_target(m.target_id)) net.sckSend(m.target_id, "M %s turns to fight!", called(m).c_str());
}

void put_monster_at(Monster& m, int level, int x, int y) {
  // Must come first, while the monster still carries the coordinates and level it is leaving.
  leave_square(m, m.map_level);
  m.mov_to(x, y);
  m.map_level = static_cast<short>(level);
  m.clear_path();
  if (SMap* map = get_loaded_map(level)) map->set_sent_data(x, y, m.id, m.code, &m);
}
