// Who is told about a change: full view updates for the players near a creature, a square
// or on a level, and single creature lines to the players near one creature.
#include <map>

#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "world/view/pending_lines.h"
#include "world/view/view_lines.h"
#include "world/view/view_services.h"

namespace {

// Changes this near a player reach him as a full update.
constexpr int UPDATE_RANGE = 10;
constexpr float UPDATE_DISTANCE = 10.5f;
// A party member out of sight is shown on the party panel every few squares.
constexpr int PARTY_POSITION_STEP = 5;

// The player of the slot when he has entered the game; null otherwise.
Player* entered_player(int slot) {
  Player* p = get_player_ptr(slot, true);
  return p && p->entered ? p : nullptr;
}

bool near_on_level(const Player& p, int level, int x, int y) {
  if (p.map_level != level) return false;
  const SMap* map = get_loaded_map(level);
  return map && map->in_range(p.x, p.y, x, y, UPDATE_RANGE);
}

// A creature line to the player: at once, or waiting in his pending line in batch mode.
void send_creature_line(int slot, const std::string& line, bool batch) {
  if (batch)
    append_pending_line(slot, line);
  else
    net.sckSend(slot, line);
}

}  // namespace

void update_everyones_fov(Sentient* s, int old_x, int old_y, int old_level) {
  TraceScope trace("update_everyones_fov  by sent ptr");
  if (!s) return;
  // The creature's position is read once: an update sends lines only and moves nobody.
  const int x = s->x, y = s->y, level = s->map_level;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = entered_player(i);
    if (!p) continue;
    if (near_on_level(*p, level, x, y) || (old_x >= 0 && near_on_level(*p, old_level, old_x, old_y)))
      compute_and_send_fov(p, 0, 0, 0);
  }
}

void update_everyones_fov(int level) {
  TraceScope trace("update_everyones_fov  by level");
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = entered_player(i);
    if (p && (level == -1 || p->map_level == level)) compute_and_send_fov(p, 0, 0, 0);
  }
}

void update_everyones_fov(int x, int y, int level) {
  TraceScope trace("update_everyones_fov  by xyz");
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = entered_player(i);
    if (p && p->map_level == level && distance(x, y, p->x, p->y) <= UPDATE_DISTANCE) compute_and_send_fov(p, 0, 0, 0);
  }
}

void update_fov(int id) {
  TraceScope trace("update_fov  - probably called by script or hurt()");
  if (Sentient* s = get_sent_ptr(id)) update_everyones_fov(s, -1, -1, -1);
}

void send_sent_update(int id, bool batch, int excluded_slot) {
  TraceScope trace("send_sent_update");
  Sentient* s = get_sent_ptr(id);
  if (!s) return;
  trace.log("id=%d c=%x x=%d y=%d z=%d", id, static_cast<unsigned>(s->code), s->x, s->y, s->map_level);
  for (int b = 0; b < MAX_PLAYERS; ++b) {
    Player* viewer = get_player_ptr(b, true);
    if (!viewer || b == id || b == excluded_slot) continue;
    if (within_range(s->x, s->y, s->map_level, viewer->x, viewer->y, viewer->map_level, VIEW_RADIUS)) {
      trace.log("sending");
      send_creature_line(b, creature_line(b, s), batch);
      viewer->view_map[id] = 1;
      continue;
    }
    if (viewer->view_map.erase(id) > 0) send_creature_line(b, creature_gone_line(id), batch);
    trace.log("skipping - out of sight range");
    if (id < MAX_PLAYERS && same_party(id, b) && s->map_level == viewer->map_level &&
        (s->x + s->y) % PARTY_POSITION_STEP == 0)
      view_services.send_party_member_info(b, id);
  }
}

void make_players_forget_mob_name(int id) {
  for (Player& p : player_table) p.forget_name(id);
}
