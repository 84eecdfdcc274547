// The move line "m tx ty level [from_x from_y request]" and the facing line "r dir".
//
// A client moves its player ahead of the server's answer, so every refusal answers with
// the square the server holds him on: "m 0 ..." (blocked) or "m -1 ..." (corrected).
#include "common/config.h"
#include "common/items/item_data.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "rules/monster_ai.h"
#include "rules/square_moves.h"
#include "server/dispatcher.h"
#include "server/handlers/packet_handlers.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "social/parties.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/levels/step_rule.h"
#include "world/view/field_of_view.h"

namespace {

constexpr float MAX_STEP = 2.0f;  // a step reaches the eight neighbours and no further
constexpr int PUSH_DRAWS = 10;    // a pushed creature gets at most nine tries
constexpr int NEWCOMER_XP = 500;  // below this the player is warned when over-burdened

// Coordinates a move line may carry: anything further off is no step of any kind.
bool plausible_coordinate(int v) { return v >= -MAX_MAP_SIZE && v <= 2 * MAX_MAP_SIZE; }

void send_move_answer(int id, int result) {
  const Player& p = player_table[id];
  net.sckSend(id, "m %d %d %d %d %hd", result, p.x, p.y, p.map_level, p.direction);
}
void send_blocked(int id) { send_move_answer(id, 0); }
void send_correction(int id) { send_move_answer(id, -1); }

// A step across the east-west seam of a continent, from one edge column to the other.
bool crosses_seam(const SMap& map, const Player& p, int tx, int ty) {
  if (map.type != CONTINENT) return false;
  const bool across = (tx == 0 && p.x == map.width - 1) || (tx == map.width - 1 && p.x == 0);
  return across && std::abs(ty - p.y) <= 1;
}

// A creature on the target square that the player shoves aside rather than bumps into.
Monster* pushable_creature(const SMap& map, const Packet& pkt, int tx, int ty) {
  const int id = map.get_sent_id_at(tx, ty);
  if (id < FIRST_SENTIENT_ID) return nullptr;
  Monster* m = get_monster_ptr(id);
  if (!m || !m->is_visible() || id == pkt.p.possessed_id) return nullptr;
  if (m->owner_id == pkt.id || same_party(pkt.id, m->owner_id)) return nullptr;
  return m;
}

// Tries random squares next to the creature; true when it stepped onto one.
bool shove(int creature_id) {
  for (int draws = 1;; ++draws) {
    Monster* m = get_monster_ptr(creature_id);
    if (!m) return false;
    const int nx = m->x - 1 + int_rand(3), ny = m->y - 1 + int_rand(3);
    if (draws >= PUSH_DRAWS) return false;
    if (nx == m->x && ny == m->y) continue;
    if (move_monster_towards(m, nx, ny, false, m->map_level) == 0) return true;
  }
}

// The target is a way off the level: an exit feature, or any edge square of a town.
bool is_exit(const SMap& map, int tx, int ty) {
  if (map.get_feat_typ(tx, ty) == TRIG_EXIT) return true;
  const bool edge = tx == 0 || tx == map.width - 1 || ty == 0 || ty == map.height - 1;
  return edge && map.on_map(tx, ty) && map.type == TOWNE;
}

// The player walks off the level: the client is sent the level to ask for; he stays
// where he is, turned about, until it does.
void leave_level(Packet& pkt, const SMap& map, int tx, int ty) {
  Player& p = pkt.p;
  int dest = map.exitlvl;
  if (map.get_feat_typ(tx, ty) == TRIG_EXIT && map.get_feat_val(tx, ty) != -1) dest = map.get_feat_val(tx, ty);
  net.sckSend(pkt.id, "M Leaving %s", map.get_name().c_str());
  p.order_level_change(dest, -1, -1);
  net.sckSend(pkt.id, "L %d", dest);
  set_pursuers_exit(pkt.id, p.x, p.y, p.map_level, p.direction);
  p.direction = static_cast<short>(p.direction - 4 < 1 ? p.direction + 4 : p.direction - 4);
}

// The others see the step; the mover's view moves with it.
void tell_surroundings(Packet& pkt, int dx, int dy, int request) {
  Player& p = pkt.p;
  if (pkt.appearance_changed) {
    send_party_info(pkt.id, false);
    update_everyones_fov(&p, -1, -1, -1);
    return;
  }
  if (p.possessed_id >= 0 && get_sent_ptr(p.possessed_id)) {
    send_party_info(pkt.id, true);
    send_sent_update(p.possessed_id, false, -1);
  } else {
    send_sent_update(pkt.id, false, -1);
  }
  compute_and_send_fov(&p, dx, dy, request);
}

void after_step(Packet& pkt) {
  Player& p = pkt.p;
  if (p.get_health(HN_HIDING) != 0) bump_skill(pkt.id, common_config.get_int("skill_SK_STEALTH"), -1.0f, -1.0f, 0);
  if (p.xp < NEWCOMER_XP && p.is_encumbered(player_inventories[pkt.id].total_weight))
    net.sckSend(pkt.id, "M %cYou are carrying too much! Drop some heavy things to lighten your load!", COLOUR_WARNING);
}

}  // namespace

Outcome handle_move(Packet& pkt) {
  Player& p = pkt.p;
  const int id = pkt.id;
  p.move_timer = 0;
  // target x, target y, level, from x, from y, the client's number for this move
  int f[6] = {};
  int fields = 0;
  LineScan scan(pkt.line);
  scan.lit('m');
  while (fields < 6 && scan.number(f[fields])) ++fields;
  if (fields < 3) {
    refuse_packet(pkt, "%d fields", fields);
    return Outcome::done;
  }
  int tx = f[0];
  const int ty = f[1], level = f[2], from_x = f[3], from_y = f[4], request = f[5];
  if (level != p.map_level) {
    refuse_packet(pkt, "a move on level %d, the player is on %d", level, p.map_level);
    return Outcome::done;
  }
  if (!plausible_coordinate(tx) || !plausible_coordinate(ty)) {
    refuse_packet(pkt, "target %d %d", tx, ty);
    return Outcome::done;
  }
  if (p.get_health(HN_IN_STOCKS) != 0) {
    refuse_packet(pkt, "in the stocks");
    return Outcome::done;
  }
  SMap* map = get_loaded_map(p.map_level);
  if (!map) {
    refuse_packet(pkt, "level %d is not loaded", p.map_level);
    return Outcome::done;
  }
  int dx = tx - p.x, dy = ty - p.y;
  if (fields >= 5 && dx == 0 && dy == 0) {
    // The client asks where it stands.
    compute_and_send_fov(&p, 0, 0, request);
    return Outcome::done;
  }
  map->wrap_x(tx);

  // After the server moved him, moves the client made from the old square are stale.
  if (p.cooloffs[CO_MOVEMENT] != 0) {
    if (from_x != p.x || from_y != p.y) return Outcome::turn;
    p.cooloffs[CO_MOVEMENT] = 0;
  }

  if (distance(p.x, p.y, tx, ty) >= MAX_STEP) {
    if (!crosses_seam(*map, p, tx, ty)) {
      refuse_packet(pkt, "a move from %d %d to %d %d", p.x, p.y, tx, ty);
      send_correction(id);
      return Outcome::turn;
    }
    dx = dy = 0;
  }

  if (!map->on_map(tx, ty) && map->type == DUNGEON) {
    send_blocked(id);
    compute_and_send_fov(&p, 0, 0, 0);
    return Outcome::turn;
  }

  // The ground as the client judges it before it sends a step: what it refuses, the server
  // refuses too, whoever sent the line.
  if (!ground_lets_step(*map, tx, ty, server_step_walker(*map, p, tx, ty))) {
    send_blocked(id);
    return Outcome::turn;
  }

  if (Monster* m = pushable_creature(*map, pkt, tx, ty)) {
    const int creature_id = m->id;
    if (!shove(creature_id)) {
      send_blocked(id);
      return Outcome::turn;
    }
    if (Monster* pushed = get_monster_ptr(creature_id))
      net.sckSend(id, "M You shove the %s out of your way!", monsters.get_name(pushed, false).c_str());
    compute_and_send_fov(&p, 0, 0, 0);
    map = get_loaded_map(p.map_level);
    if (!map) return Outcome::done;
  }

  const Item top = map->get_item_code(tx, ty);
  if (top.intVal() != -1 && wl.get_type(top) == ITEM_FURNISHING && p.get_health(HN_FLYING) == 0) {
    send_correction(id);
    return Outcome::turn;
  }

  if (is_exit(*map, tx, ty)) {
    leave_level(pkt, *map, tx, ty);
    return Outcome::turn;
  }

  const int moved = do_terrain_effects(id, tx, ty, -1, false);
  if (!p.in_use || moved != 0) {
    // Not moved (or moved elsewhere by the square): nobody is told of a step. A square
    // outside the level sends no answer of its own, so the client's step is undone here.
    if (p.in_use && moved == 1) send_blocked(id);
    return Outcome::turn;
  }
  // The ground carried him on (a waterfall): his whole view is new.
  if (p.x != tx || p.y != ty) dx = dy = 0;
  tell_surroundings(pkt, dx, dy, request);
  after_step(pkt);
  return Outcome::turn;
}

Outcome handle_bump(Packet& pkt) {
  Player& p = pkt.p;
  LineScan scan(pkt.line);
  int dir = 0;
  if (!scan.lit('r') || !scan.number(dir) || dir < DIR_NORTH || dir > DIR_NORTHWEST) {
    refuse_packet(pkt, "no direction");
    return Outcome::done;
  }
  if (dir != p.direction) {
    p.direction = static_cast<short>(dir);
    update_everyones_fov(&p, -1, -1, -1);
  }
  int x = p.x, y = p.y;
  step_in_direction(dir, x, y);
  const SMap* map = get_loaded_map(p.map_level);
  if (!map) return Outcome::done;
  map->wrap_x(x);
  const int other = map->get_sent_id_at(x, y);
  if (other >= 0 && other < MAX_PLAYERS && other != pkt.id && in_game_player(other))
    script_player_bumps_into_player(pkt.id, other);
  return Outcome::done;
}
