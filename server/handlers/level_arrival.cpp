#include "server/handlers/level_arrival.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "common/data/instances.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "server/dispatcher.h"
#include "server/mapsets.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/ctf.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/level_transfer.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/levels/standing_room.h"
#include "world/levels/walker_reach.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int TEAM_RES_RADIUS = 2;

// A player in the game with that name who is in the player's party.
bool party_member_named(int id, const std::string& name) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* other = in_game_player(i);
    if (other && other->name == name && same_party(id, i)) return true;
  }
  return false;
}

bool owned_by_player_or_party(const Player& p, const std::string& owner) {
  return owner == p.name || party_member_named(p.id, owner);
}

// The instance of the template a member of the player's party is on; -1 when none.
int party_instance(int id, int template_level) {
  if (player_table[id].party < 0) return -1;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (i == id || !same_party(id, i)) continue;
    const SMap* m = get_loaded_map(player_table[i].map_level);
    if (m && m->instance && m->instance_level == template_level) return player_table[i].map_level;
  }
  return -1;
}

// An instance of the template owned by the player or by a member of his party; -1 when none.
int owned_instance(const Player& p, int template_level) {
  for (int n = NUM_STATIC_LEVELS; n < num_levels; ++n) {
    const SMap* m = get_loaded_map(n);
    if (m && m->instance && m->instance_level == template_level && owned_by_player_or_party(p, m->map_owner)) return n;
  }
  return -1;
}

// The instance of template `dest` the player enters: one his party holds, or a new one.
int enter_instance(Packet& pkt, const Departure& from, int dest, const std::string& owner, const std::string& script) {
  const Player& p = pkt.p;
  int t = party_instance(pkt.id, dest);
  if (t < 0) t = owned_instance(p, dest);
  if (t >= 0) {
    const SMap* m = get_loaded_map(t);
    // A visit ties the player to the one instance he saw of the template for a while.
    const int visit = instances.find_visit(p.name, m->instance_level);
    if (visit != 0 && visit != m->instance_key) {
      send_message(pkt.id, "You are not yet ready to enter another instance of this level!");
      return -1;
    }
  } else {
    if (instances.find_visit(p.name, dest) != 0) {
      send_message(pkt.id, "You are not yet ready to create another instance of this level!");
      return -1;
    }
    t = create_instance_map(pkt.id, dest, script, from.depth + 1);
    SMap* m = get_loaded_map(t);
    if (m) {
      if (!owner.empty()) m->map_owner = owner;
      if (!from.instance) m->parent_level = from.level;
    }
    writelog("loading instance parent=%d new=%d script=[%s] owner=[%s] depth=%d", dest, t, script.c_str(),
             m ? m->map_owner.c_str() : "", m ? m->depth : 0);
    if (!m) return -1;
  }
  const SMap* m = get_loaded_map(t);
  instances.add_visit(p.name, m->instance_level, m->instance_key);
  return t;
}

// A free square within two of the team's bind point, after a bounded number of draws
// the bind point itself; false when the team has none.
bool team_res_square(const SMap& level, int team, int& x, int& y) {
  int bx = 0, by = 0;
  if (level.find_bind_point(bx, by, team) != 0) return false;
  for (int draw = 0; draw < TEAM_RES_DRAWS; ++draw) {
    const int tx = bx + int_rand(2 * TEAM_RES_RADIUS + 1) - TEAM_RES_RADIUS;
    const int ty = by + int_rand(2 * TEAM_RES_RADIUS + 1) - TEAM_RES_RADIUS;
    if (level.notblocked(tx, ty, Mover::walker)) {
      x = tx;
      y = ty;
      return true;
    }
  }
  x = bx;
  y = by;
  return true;
}

}  // namespace

Departure departure_of(const SMap& map, int x, int y) {
  Departure d;
  d.level = map.level;
  d.instance = map.instance;
  d.instance_level = map.instance_level;
  d.map_owner = map.map_owner;
  d.spawner_script = map.spawner_script;
  d.depth = map.depth;
  d.ctf = map.is_ctf();
  d.has_bind_or_res = map.has_bind_or_res_square();
  d.ring = is_betting_ring_level(map.level);
  d.feat = map.get_feat_typ(x, y);
  d.feat_val = map.get_feat_val(x, y);
  d.feat_item = map.get_feat_itm(x, y);
  d.feat_text = map.get_feat_text(x, y);
  d.feat_dest_x = map.get_feat_dest_x(x, y);
  d.feat_dest_y = map.get_feat_dest_y(x, y);
  return d;
}

int find_destination_level(Packet& pkt, const Departure& from, Arrival& arrival) {
  const int64_t dest = arrival.level;
  const bool instance_stairs = (from.feat == LV_CHANGE && from.feat_item.intVal() == -1) || dest < 0;
  if (instance_stairs && std::llabs(from.feat_val) == std::llabs(dest)) {
    const std::string script = from.feat_text.rfind("spawner", 0) == 0 ? from.feat_text : "";
    arrival.level = enter_instance(pkt, from, static_cast<int>(std::llabs(dest)), "", script);
    return arrival.level >= 0 ? DESTINATION_FOUND : DESTINATION_REFUSED;
  }
  if (from.instance && same_mapset(arrival.level, from.instance_level)) {
    arrival.level = enter_instance(pkt, from, arrival.level, from.map_owner, from.spawner_script);
    return arrival.level >= 0 ? DESTINATION_FOUND : DESTINATION_REFUSED;
  }
  if (dest < 0) {
    refuse_packet(pkt, "level %d leads to no instance here", arrival.level);
    return DESTINATION_REFUSED;
  }
  if (!get_loaded_map(arrival.level)) load_map(arrival.level, true, -1);
  if (!get_loaded_map(arrival.level)) {
    TraceScope ts("level change");
    ts.log("level %d not available!", arrival.level);
    tell_level_closed(pkt);
    return DESTINATION_CLOSED;
  }
  return DESTINATION_FOUND;
}

void tell_level_closed(Packet& pkt) {
  net.sckSend(pkt.id, level_closed_line());
  // The client forgets the creatures' names at that line too: he learns them again.
  pkt.p.known_names.clear();
  update_fov(pkt.id);
}

bool may_enter(Packet& pkt, const Departure& from, int level) {
  const Player& p = pkt.p;
  const SMap* dest = get_loaded_map(level);
  if (!dest) return false;
  if (!p.dm && from.instance && !dest->map_owner.empty() && !owned_by_player_or_party(p, dest->map_owner)) {
    net.sckSend(pkt.id, "M You don't have permission to enter this level!");
    return false;
  }
  if (dest->requires_subscription && !p.subscriber) {
    net.sckSend(pkt.id, "M You require a subscription to enter this level!");
    return false;
  }
  return true;
}

void choose_arrival_square(Packet& pkt, const Departure& from, Arrival& arrival, char kind) {
  const SMap* dest = get_loaded_map(arrival.level);
  if (!dest) return;
  if (kind == 'd') {
    const int team = dest->is_ctf() ? ctf_teams.get_ctf_team(pkt.id) : 0;
    if ((team == 1 || team == 2) && team_res_square(*dest, team, arrival.x, arrival.y)) return;
    if (dest->find_bind_point(arrival.x, arrival.y, 0) != 0) {
      TraceScope ts("level change");
      ts.log("no res square found!!");
      arrival.x = arrival.y = -1;  // a start position instead
    }
    return;
  }
  if (from.feat == LV_CHG_XY) {
    arrival.x = from.feat_dest_x;
    arrival.y = from.feat_dest_y;
    return;
  }
  // The stairs back to where he came from; out of an instance, those back to its template,
  // or else those for leaving the instance.
  const int way_back = from.instance ? from.instance_level : from.level;
  if (dest->get_xy_for_feature(LV_CHANGE, way_back, arrival.x, arrival.y) == 0) return;
  // No start position either: no square, which settle_inside makes one he can stand on.
  if (dest->find_start_position(arrival.x, arrival.y, from.level, pkt.p.direction) != 0) arrival.x = arrival.y = -1;
  if (from.instance) dest->get_xy_for_feature(LV_CHANGE, -from.instance_level, arrival.x, arrival.y);
}

bool settle_inside(const Packet& pkt, Arrival& arrival) {
  const SMap* dest = get_loaded_map(arrival.level);
  if (!dest || dest->on_map(arrival.x, arrival.y)) return true;
  int x = 0, y = 0;
  dest->find_start_position(x, y, -1, 0);
  const std::optional<Point> square = standing_square(*dest, pkt.p, x, y);
  if (!square) return false;
  arrival.x = square->x;
  arrival.y = square->y;
  return true;
}

void give_way_if_taken(const Packet& pkt, Arrival& arrival) {
  const SMap* dest = get_loaded_map(arrival.level);
  if (!dest || !dest->on_map(arrival.x, arrival.y) || !taken_by_another(*dest, pkt.p, arrival.x, arrival.y)) return;
  if (const std::optional<Point> s = nearest_free_square(*dest, pkt.p, arrival.x, arrival.y, GIVE_WAY_STEPS)) {
    arrival.x = s->x;
    arrival.y = s->y;
  }
}
