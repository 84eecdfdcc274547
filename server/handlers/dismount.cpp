// The line "X kind x y": getting off a mount or out of a ship onto a square (kind 0), or
// ending a polymorph (kind 9).
#include "common/data/mounts.h"
#include "common/event_types.h"
#include "common/utils.h"
#include "rules/square_moves.h"
#include "server/dispatcher.h"
#include "server/handlers/packet_handlers.h"
#include "services/events.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/ships.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int KIND_GET_OFF = 0;
constexpr int KIND_UNPOLYMORPH = 9;
constexpr int EVENT_UNPOLYMORPH = 122;

// A pilot who leaves hands the helm to the first other player aboard; a ship left empty
// goes.
void leave_helm(int id, int ship) {
  if (ships.count_players_aboard(ship) > 1) {
    for (int i = 0; i < MAX_PLAYERS; ++i) {
      const Player* other = in_game_player(i);
      if (i != id && other && other->ship_id == ship) {
        ships.change_ownership(ship, i);
        return;
      }
    }
    return;
  }
  ships.remove_ship(ship);
}

void get_off(Packet& pkt, int x, int y) {
  Player& p = pkt.p;
  const SMap* map = get_loaded_map(p.map_level);
  // The one step off: onto a neighbouring square (or his own) that is free.
  if (!map || chebyshev_distance(p.x, p.y, x, y) > 1) {
    refuse_packet(pkt, "getting off at %d %d from %d %d", x, y, p.x, p.y);
    return;
  }
  if (!map->notblocked(x, y, Mover::walker) && !(x == p.x && y == p.y)) {
    send_message(pkt.id, "Blocked!");
    return;
  }
  if (p.get_health(HN_MOUNTED) != 0) {
    p.set_health(HN_MOUNTED, 0);
    const char kind = mounts.get_mount_type(p.mount_id);
    if (kind == 'f') p.set_health(HN_FLYING, 0);
    if (kind == 'w') p.set_health(HN_FLOATING, 0);
  } else {
    if (p.get_health(HN_PILOT) != 0) leave_helm(pkt.id, p.ship_id);
    p.set_health(HN_FLOATING, 0);
    p.set_health(HN_PILOT, 0);
    p.set_health(HN_PASSENGER, 0);
    p.ship_id = 0;
  }
  sync_health(pkt.id);
  send_player_to_xy(pkt.id, x, y, false);
  update_everyones_fov(&p, -1, -1, -1);
}

void unpolymorph(Packet& pkt) {
  Player& p = pkt.p;
  const int max_before = p.get_hp_max();
  const float share = max_before > 0 ? static_cast<float>(p.hp) / static_cast<float>(max_before) : 1.0f;
  for (int hn : {HN_POLYMORPHED, HN_MOUNTAINWALK, HN_INVISIBLE, HN_STONED}) p.set_health(hn, 0);
  if (p.get_health(HN_REALLY_STONED) != 0) {
    p.set_health(HN_STONED, p.get_health(HN_REALLY_STONED));
    p.set_health(HN_REALLY_STONED, 0);
  }
  send_event(p.map_level, pkt.id, p.x, p.y, EVENT_MAGIC, EVENT_UNPOLYMORPH, -1, -1);
  p.hp = static_cast<int>(static_cast<float>(p.get_hp_max()) * share);
  sync_all(pkt.id);
  update_everyones_fov(&p, -1, -1, -1);
  send_message(pkt.id, "Unpolymorphed!");
}

}  // namespace

Outcome handle_dismount(Packet& pkt) {
  Player& p = pkt.p;
  LineScan scan(pkt.line);
  int kind = 0, x = 0, y = 0;
  if (!scan.lit('X') || !scan.number(kind) || !scan.number(x) || !scan.number(y)) {
    refuse_packet(pkt, "fields missing");
    return Outcome::done;
  }
  if (kind == KIND_GET_OFF) {
    // Only a rider, a pilot or a passenger has anything to get off.
    if (p.get_health(HN_MOUNTED) == 0 && p.get_health(HN_PILOT) == 0 && p.get_health(HN_PASSENGER) == 0) {
      refuse_packet(pkt, "neither mounted nor aboard a ship");
      return Outcome::done;
    }
    get_off(pkt, x, y);
  } else if (kind == KIND_UNPOLYMORPH) {
    if (p.get_health(HN_POLYMORPHED) == 0) {
      refuse_packet(pkt, "not polymorphed");
      return Outcome::done;
    }
    unpolymorph(pkt);
  } else {
    refuse_packet(pkt, "kind %d", kind);
  }
  return Outcome::done;
}
