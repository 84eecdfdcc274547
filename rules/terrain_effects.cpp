// The one routine through which a player's position on a level changes, and what the
// ground does to him there: the square's feature first, then the creature grid (shared
// squares, a possessed creature, a following dungeon master, a piloted ship), dry land
// after water, swamps, cacti, waterfalls and the hint on level-change squares.
#include <string>

#include "common/data/mounts.h"
#include "common/id_pool.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/square_moves.h"
#include "services/jail.h"
#include "services/merchant_services.h"
#include "services/messages.h"
#include "services/own_requests.h"
#include "services/players_online.h"
#include "services/server_state.h"
#include "services/ship_services.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"
#include "world/view/field_of_view.h"
#include "world/view/view_services.h"

namespace {

constexpr int TILE_CACTUS = 38;
constexpr int BOUNCE_TENTHS = 10;
constexpr int RELOCATED_SECONDS = 3;

void send_position(int id, int result) {
  const Player& p = player_table[id];
  net.sckSend(id, "m %d %d %d %d %hd", result, p.x, p.y, p.map_level, p.direction);
}

// The other players aboard the pilot's ship.
template <class Visit>
void each_passenger(int pilot, Visit visit) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* o = in_game_player(i);
    if (o && i != pilot && view_services.same_ship(pilot, i)) visit(i, *o);
  }
}

// Stepping onto a visible stranger: the mover will be put back after a second.
bool steps_onto_stranger(int id, const SMap& map, int x, int y) {
  const int other = map.get_sent_id_at(x, y);
  if (other < 0 || other >= MAX_PLAYERS || other == id) return false;
  Player* o = in_game_player(other);
  if (!o || !o->is_visible() || (o->hp < 1 && map.is_ctf()) || same_party(id, other)) return false;
  return true;
}

// A dungeon master who follows the player takes the square he leaves.
void bring_follower(int id, int old_x, int old_y) {
  const int dm = following_dm;
  if (dm < 0 || dm == id || !in_game_player(dm) || player_table[dm].follow_target != id) return;
  if (player_table[dm].map_level == player_table[id].map_level)
    send_player_to_xy(dm, old_x, old_y, true);
  else
    send_player_to_xyz(dm, old_x, old_y, player_table[id].map_level);
}

// Registers whoever the player moves on the square: the creature he possesses, else
// himself unless he rides another's ship.
void register_on_square(Player& p, SMap& map, int x, int y) {
  if (p.possessed_id >= 0) {
    if (Sentient* s = get_sent_ptr(p.possessed_id)) {
      if (SMap* own = get_loaded_map(s->map_level)) own->remove_sent_data(s);
      map.set_sent_data(x, y, s->id, s->code, s);
      s->x = static_cast<short>(x);
      s->y = static_cast<short>(y);
      return;
    }
    p.possessed_id = -1;
    map.set_sent_data(x, y, p.id, p.code, &p);
    return;
  }
  if (p.get_health(HN_PASSENGER) == 0) map.set_sent_data(x, y, p.id, p.code, &p);
}

// Floating ends on dry land, and with it a passage and a water mount.
void leave_water(int id, Player& p, const SMap& map) {
  if (p.get_health(HN_FLOATING) == 0 || map.is_wet(p.x, p.y)) return;
  p.set_health(HN_FLOATING, 0);
  if (p.get_health(HN_PASSENGER) != 0) {
    p.set_health(HN_PASSENGER, 0);
    p.ship_id = 0;
  }
  if (p.get_health(HN_MOUNTED) != 0 && mounts.get_mount_type(p.mount_id) == MOUNT_WATER) {
    p.set_health(HN_MOUNTED, 0);
    sync_stats(id);
  }
  sync_health(id);
}

void swamp(int id, Player& p, const SMap& map) {
  if (map.get_tile(p.x, p.y) != TILE_SWAMP || p.get_health(HN_POISONED) != 0 || p.get_health(HN_PROTECTION) != 0 ||
      p.get_health(HN_FLYING) != 0 || p.dm || p.hp <= 0)
    return;
  if (int_rand(3) != 1 || int_rand(100) < p.get_resistance(MT_POISON)) return;
  if (get_base_code(wl.get_parent_code(p.boots)) == BASE_SWAMP_BOOTS) return;
  p.set_health(HN_POISONED, -1);
  if (p.get_health(HN_POISONED) == 0) return;  // he cannot be poisoned
  sync_health(id);
  send_message(id, "You've been poisoned by the swamp!");
}

// The pilot's ship and everyone aboard go where he went.
void steer_ship(int id, Player& pilot, int x, int y) {
  ship_services.set_position(pilot.ship_id, x, y, pilot.map_level);
  const int level = pilot.map_level;
  const short facing = pilot.direction;
  each_passenger(id, [&](int other, Player& o) {
    o.direction = facing;
    if (o.map_level == level)
      send_player_to_xy(other, x, y, false);
    else
      send_player_to_xyz(other, x, y, level);
  });
}

// A ship run onto land is gone; everybody aboard lands.
void beach_ship(int id, Player& pilot) {
  each_passenger(id, [](int other, Player& o) {
    o.set_health(HN_FLOATING, 0);
    o.set_health(HN_PASSENGER, 0);
    o.ship_id = 0;
    sync_health(other);
  });
  pilot.set_health(HN_FLOATING, 0);
  pilot.set_health(HN_PILOT, 0);
  ship_services.remove(pilot.ship_id);
  pilot.ship_id = 0;
  sync_health(id);
}

// Waterfalls: an edge on the square south of the player and water (or the void) below
// it drop him two squares, for as long as the fall goes on and he lives.
void waterfalls(int id) {
  for (;;) {
    Player* p = in_game_player(id);
    const SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
    if (!map || p->get_health(HN_FLYING) != 0 || p->hp < 1) return;
    const int x = p->x, y = p->y;
    const Item edge = map->get_item_code(x, y + 1);
    if (get_base_code(edge) != BASE_WATERFALL || !(map->is_wet(x, y + 2) || map->get_tile(x, y + 2) == TILE_VOID))
      return;
    net.sckSend(id, "M F-A-L-L-S!!!");
    if (is_cursed(edge))
      damage_player(id, p->hp, ATTACKER_ENVIRONMENT, 0, "a_cursed_waterfall", 0, 0);
    else
      damage_player(id, xdy(6, 5), ATTACKER_ENVIRONMENT, 0, "a_waterfall", 0, 0);
    p = in_game_player(id);
    if (!p || p->hp < 1) return;
    if (send_player_to_xy(id, x, y + 2, false) != 0) return;
  }
}

void level_change_hint(int id, Player& p, const SMap& map) {
  // Only the squares that give the hint are remembered: every square walked would make a
  // list that grows with each step of a long session, and is searched at each step.
  const int feat = map.get_feat_typ(p.x, p.y);
  if ((feat != LV_CHANGE && feat != LV_CHG_XY) || map.get_feat_text(p.x, p.y) == "nomsg") return;
  if (p.remember_position()) net.sckSend(id, "P Press SPACE to change map level here.");
}

}  // namespace

int do_terrain_effects(int id, int x, int y, int level, bool skip_features) {
  Player* p = get_player_ptr(id, true);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map || !map->on_map(x, y)) return 1;
  const bool elsewhere = x != p->x || y != p->y || (level >= 0 && level != p->map_level);
  if (elsewhere && refuse_own_move_in_stocks(id)) return 2;

  if (!skip_features) {
    const int r = trigger_feature(id, x, y);
    p = get_player_ptr(id, true);
    map = p ? get_loaded_map(p->map_level) : nullptr;
    if (!map) return 1;
    if (r != TRIGGER_JAIL && p->get_health(HN_JAILED) != 0) {
      jail_player(id);
      return 2;
    }
    if ((r == TRIGGER_BARRED || r == TRIGGER_LOCKED) && !p->dm) {
      send_position(id, -1);
      return 2;
    }
    if (r == TRIGGER_MOVED || r == TRIGGER_PORTAL || r == TRIGGER_TRAPDOOR) return -1;
    // A step plate's script may have changed the level's size.
    if (!map->on_map(x, y)) return 1;
  }

  const int left_level = level >= 0 ? level : p->map_level;
  const SMap* left = get_loaded_map(left_level);
  const int left_feat = left ? left->get_feat_typ(p->x, p->y) : FEATURE_NONE;
  const bool leaving_portal = left_feat == TRIG_TELE || left_feat == TRIG_PORTAL;
  const int sharer = leave_square(*p, left_level);
  const bool bounce = steps_onto_stranger(id, *map, x, y);
  if (bounce && p->bounce_tenths == 0) p->bounce_tenths = BOUNCE_TENTHS;
  const int old_x = p->x, old_y = p->y;
  // A move within the level brings a following dungeon master; a level change brings
  // him itself.
  if (left_level == p->map_level) bring_follower(id, old_x, old_y);

  p->mov_to(x, y);
  register_on_square(*p, *map, x, y);
  leave_water(id, *p, *map);
  if (!bounce) {
    p->bounce_x = x;
    p->bounce_y = y;
    p->bounce_tenths = 0;
    if (sharer >= 0) {
      Player& o = player_table[sharer];
      o.bounce_x = o.x;
      o.bounce_y = o.y;
      o.bounce_tenths = 0;
    }
  }
  swamp(id, *p, *map);
  if (p->hp > 0 && map->get_tile(x, y) == TILE_CACTUS && p->get_health(HN_FLYING) == 0 && !p->dm)
    damage_player(id, xdy(5, 5), ATTACKER_ENVIRONMENT, 0, "a_cactus", 0, 0);
  merchant_services.end_session(id);

  p = get_player_ptr(id, true);
  map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map) return 0;
  if (p->get_health(HN_PILOT) != 0) steer_ship(id, *p, x, y);
  const int dir = get_direction(old_x, old_y, x, y);
  if (dir != DIR_NONE && (p->map_level != 0 || level < 0)) p->direction = static_cast<short>(dir);
  if (p->get_health(HN_PILOT) != 0 && !map->is_wet(x, y)) beach_ship(id, *p);
  if (leaving_portal) update_everyones_fov(p, -1, -1, -1);
  waterfalls(id);

  p = get_player_ptr(id, true);
  map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map) return 0;
  p->seconds_since_step = 0;
  level_change_hint(id, *p, *map);
  return 0;
}

int send_player_to_xy(int id, int x, int y, bool skip_features) {
  const int r = do_terrain_effects(id, x, y, -1, skip_features);
  if (r > 0) return r;
  if (!get_player_ptr(id, true)) return r;
  send_position(id, -1);
  player_table[id].cooloffs[CO_MOVEMENT] = RELOCATED_SECONDS;
  return r;
}
