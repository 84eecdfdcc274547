// What the client reports of its own accord: its picture of the player's stats every ten
// seconds ("x"), checked for signs of a tampered client, and the temporary creatures it
// still shows ("| id"), which stay in the world while someone watches them.
#include <cstdint>

#include "common/log.h"
#include "server/handlers/packet_handlers.h"
#include "services/player_log_budget.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr double STAT_TOLERANCE = 1.5;  // the client's stats may run ahead of the server's by this much
constexpr short KEEP_ALIVE_SECONDS = 15;

}  // namespace

Outcome handle_stat_report(Packet& pkt) {
  Player& p = pkt.p;
  // strength, dexterity, intelligence, 0, gold coins, map visibility, level
  int f[7] = {};
  LineScan scan(pkt.line);
  scan.lit('x');
  int fields = 0;
  while (fields < 7 && scan.number(f[fields])) ++fields;
  if (fields < 7) {
    player_log_text(pkt.id, "HACK: " + p.name + " invalid hack packet");
    return Outcome::done;
  }
  const int str = f[0], dex = f[1], intel = f[2], map_vis = f[5], level = f[6];
  const float real_str = p.get_float_str(), real_dex = p.get_float_dex(), real_intel = p.get_float_intel();
  const double reported = static_cast<double>(str) + dex + intel;
  if (reported > STAT_TOLERANCE * (static_cast<double>(real_str) + real_dex + real_intel)) {
    player_log(pkt.id, "HACK: %s has wrong stats! str:%d(%d) dex:%d(%d) int:%d(%d)", p.name.c_str(), str,
               static_cast<int>(real_str), dex, static_cast<int>(real_dex), intel, static_cast<int>(real_intel));
    ++p.offences;
  }
  const SMap* map = get_loaded_map(p.map_level);
  if (map && map_vis == 1 && map_vis != map->vis && level == p.map_level) {
    player_log(pkt.id, "HACK: %s possible mapvis hack", p.name.c_str());
    ++p.offences;
  }
  return Outcome::done;
}

Outcome handle_keep_alive(Packet& pkt) {
  const Player& p = pkt.p;
  LineScan scan(pkt.line);
  int id = 0;
  scan.lit('|');
  scan.number(id);
  Monster* m = id != 0 ? get_monster_ptr(id) : nullptr;
  if (!m || m->time_alive <= 0) return Outcome::done;
  // Only the player's own creature, and only while he can see it.
  const SMap* map = get_loaded_map(p.map_level);
  if (m->owner_id != pkt.id || m->map_level != p.map_level || !map ||
      !map->in_range(p.x, p.y, m->x, m->y, VIEW_RADIUS)) {
    refuse_packet(pkt, "creature %d is not his own in view", id);
    return Outcome::done;
  }
  m->time_alive = KEEP_ALIVE_SECONDS;
  return Outcome::done;
}
