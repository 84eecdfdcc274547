#include "services/events.h"

#include "common/log.h"
#include "common/net/socket.h"
#include "services/players_online.h"
#include "services/server_levels.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/creatures/sentient.h"
#include "world/levels/cmap.h"

namespace {

// Seen this far by the creature's own player and on ring levels, else this near.
constexpr int OWN_EVENT_RANGE = 9;
constexpr int EVENT_RANGE = 4;

// Steps and the like: not shown to whoever stands on the square, nor (without a subtype)
// to the creature that made them.
bool is_quiet_kind(int typ) {
  return typ == 2 || typ == 10 || typ == 14 || typ == 15 || typ == 16 || typ == 25;
}
// Shown to everyone but the creature that made them.
bool is_shown_to_others_only(int typ) { return typ == 0 || typ == 8 || typ == 9 || typ == 23; }
// Shown to the creature that made them only.
bool is_shown_to_self_only(int typ) { return typ == 3 || typ == 22; }

}  // namespace

void send_event(int level, int id, int x, int y, int typ, int styp, int tx, int ty) {
  TraceScope ts("send event");
  ts.log("x=%d y=%d z=%d id=%d typ=%d styp=%d tx=%d ty=%d", x, y, level, id, typ, styp, tx, ty);
  ServerLevels& table = server_levels();
  CMap* map = table.map(level);
  if (!map) return;
  const bool ring = table.is_ring(level);
  for (int r = 0; r < MAX_PLAYERS; ++r) {
    Player* p = ready_player(r);
    if (!p || p->map_level != level) continue;
    if (is_quiet_kind(typ) && styp == 0 && p->x == x && p->y == y) continue;
    int ex = x, ey = y;
    if (id == r) {
      if (styp == 0 && is_quiet_kind(typ)) continue;
      if (is_shown_to_others_only(typ)) continue;
      if (typ == 13) {
        ex = p->x;
        ey = p->y;
      }
    } else if (is_shown_to_self_only(typ)) {
      continue;
    }
    const int d = (id == r || ring) ? OWN_EVENT_RANGE : EVENT_RANGE;
    const bool seen = map->in_range(p->x, p->y, ex, ey, d) || ring ||
                      (!(tx == -1 && ty == -1) && map->in_range(p->x, p->y, tx, ty, d));
    if (seen) net.sckSend(r, "E %d %d %d %d %d %d %d %d", id, ex, ey, typ, styp, tx, ty, level);
  }
}

void simple_send_event(int id, int typ, int styp, int tx, int ty) {
  Sentient* s = get_sent_ptr(id);
  if (s) send_event(s->map_level, id, s->x, s->y, typ, styp, tx, ty);
}

void cancel_event(int level, int a, int b, int c, int d) {
  for (int r = 0; r < MAX_PLAYERS; ++r) {
    const Player* p = ready_player(r);
    if (p && p->map_level == level) net.sckSend(r, "e %d %d %d %d %d", level, a, b, c, d);
  }
}

void show_magic(int id) {
  if (Player* p = in_game_player(id)) simple_send_event(id, EVENT_MAGIC, MAGIC_EVENT_LEARNED, p->x, p->y);
}
