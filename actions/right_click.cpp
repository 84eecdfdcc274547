// The right click on a square, and activating a square: boarding another's ship, levers
// and switches, house signs, books on the ground, scripted items and tiles, plants and
// teleporters.
#include <string>

#include "actions/chests.h"
#include "actions/pick_up.h"
#include "actions/squares.h"
#include "common/data/crops.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/square_moves.h"
#include "services/crops_books_treasure.h"
#include "services/jail.h"
#include "services/messages.h"
#include "services/own_requests.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/ship_services.h"
#include "services/talk_services.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr float FAR_SWITCH = 9.0f;  // a switch this far from what it switches shows both places

bool is_lever(const Item& item) {
  const int base = get_base_code(item);
  return base == BASE_PULLED_LEVER || base == BASE_LEVER;
}

// Items a click never picks up.
bool stays_put(const SMap& map, int x, int y, const Item& top) {
  const char type = wl.get_type(top);
  return type == ITEM_PSEUDO || type == ITEM_FURNISHING || type == ITEM_IMMOVABLE || map.is_furniture(x, y);
}

// Boards the ship the captain on (x, y) steers; false when no captain with a ship is there.
bool board_ship(int id, const SMap& map, int x, int y) {
  const int captain_id = map.get_sent_id_at(x, y);
  if (captain_id < 0 || captain_id >= MAX_PLAYERS) return false;
  Player* captain = in_game_player(captain_id);
  if (!captain || captain->get_health(HN_PILOT) == 0) return false;
  if (!ship_services.find(captain->ship_id)) return false;
  // One held in the stocks boards nothing that would carry him off.
  if (refuse_own_move_in_stocks(id)) return true;
  Player& p = player_table[id];
  if (p.ship_id != 0) {
    send_message(id, "Exit your current ship first.");
  } else if (!same_party(id, captain_id)) {
    send_message(id, "You must be in the same party as the ship's captain in order to board the ship!");
  } else if (p.get_health(HN_FLYING) != 0) {
    send_message(id, "You can't board the ship whilst flying!");
  } else {
    p.direction = captain->direction;
    send_player_to_xy(id, x, y, false);
    if (SMap* here = get_loaded_map(p.map_level))
      if (Player* c = in_game_player(captain_id)) here->set_sent_data(x, y, c->id, c->code, c);
    send_message(id, "Boarded!");
    p.set_health(HN_MOUNTED, 0);
    p.set_health(HN_PASSENGER, -1);
    p.set_health(HN_FLOATING, -1);
    p.ship_id = player_table[captain_id].ship_id;
    // Only the ship made for him: owning another ship gives him no helm here.
    const std::optional<ShipState> ship = ship_services.find(p.ship_id);
    if (ship && ship->owner == p.name) ship_services.retake_control(p.ship_id, id);
    send_ship_health(id);
    sync_health(id);
    update_everyones_fov(&p, -1, -1, -1);
  }
  return true;
}

// A switch without a script resets the feature it names; a lever on it turns over.
void throw_switch(const SMap& map, int x, int y) {
  const int level = map.level;
  const int dx = map.get_feat_dest_x(x, y), dy = map.get_feat_dest_y(x, y);
  const bool target_on_level = map.on_map(dx, dy);
  if (target_on_level) reset_trigger(dx, dy, level, -1);
  const Item top = map.get_item_code(x, y);
  if (is_lever(top)) map_set_item_code(x, y, level, Item(get_base_code(top) == BASE_PULLED_LEVER ? BASE_LEVER : BASE_PULLED_LEVER));
  if (!target_on_level) {
    writelog("switch at %d,%d of level %d names %d,%d off the level", x, y, level, dx, dy);
    update_everyones_fov(x, y, level);
    return;
  }
  update_everyones_fov(dx, dy, level);
  if (distance(dx, dy, x, y) > FAR_SWITCH) update_everyones_fov(x, y, level);
}

}  // namespace

int activate_square(int id, int x, int y) {
  Player* p = in_game_player(id);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map) return 0;
  const int level = p->map_level;
  const int feat = map->get_feat_typ(x, y);
  const std::string text = map->get_feat_text(x, y);
  const int tile = map->get_tile(x, y);
  Item top = map->get_item_code(x, y);
  const bool has_top = top.intVal() != -1 && top.intVal() != 0;

  if (map->on_map(x, y) && board_ship(id, *map, x, y)) return 0;
  if (has_top && is_lever(top)) send_message(id, "You pull the lever ...");
  if (feat == TRIG_SWITCH) {
    if (!text.empty())
      script_call_named4(text, id, x, y, level);
    else
      throw_switch(*map, x, y);
    return 0;
  }
  if (feat == FEATURE_HOOK && map->get_feat_val(x, y) == HOOK_SIGN) {
    send_multiline_message(id, text);
    return 0;
  }
  if (has_top && wl.get_type(top) == ITEM_BOOK) {
    read_book(id, top);
    return 0;
  }
  if (has_top && script_activate_item(id, top, x, y, level) != 0) return 0;
  if (crops.has_plant_at(x, y, level)) {
    harvest_crop(id, x, y, level, false);
    return 0;
  }
  if (feat == TRIG_TELE) {
    if (refuse_in_jail(id)) return 0;
    trigger_feature(id, x, y);
    return 0;
  }
  if (in_game_player(id) && script_activate_tile(id, tile, x, y, level) != 0) return 0;
  net.sckSend(id, "M Activate what?");
  return 0;
}

void right_click_action(int id, int x, int y, int level, bool pick_up, bool activate) {
  Player* p = in_game_player(id);
  if (!p || level < 0 || level >= num_levels || level != p->map_level) return;
  const SMap* map = get_loaded_map(level);
  if (!map) return;
  int wrapped_x = x;
  if (map->type == CONTINENT) map->wrap_x(wrapped_x);
  if (!map->on_map(wrapped_x, y) || !is_adjacent_xy(p->x, p->y, wrapped_x, y, level)) {
    look_at_square(sprintf_to_string("s %d %d 0", x, y), id);
    return;
  }
  x = wrapped_x;
  if (map->get_sent_id_at(x, y) >= MAX_PLAYERS) {
    // Talking as the client's talk request does, with the server's own checksums so that
    // talking by a click resends no inventory the client already holds.
    const ItemList& carried = player_inventories[id];
    talk_services.talk_to_square(id, x, y, carried.checksum(false), carried.checksum(true));
  } else if (activate || map->get_feat_typ(x, y) == TRIG_SWITCH) {
    look_at_square(sprintf_to_string("s %d %d 2", x, y), id);
  } else if (!pick_up) {
    const Item top = map->get_item_code(x, y);
    if (top.intVal() != -1 && top.intVal() != 0 && !stays_put(*map, x, y, top))
      pick_up_items(id, sprintf_to_string("g %d %d %d 1", x, y, level));
    else
      open_chest(sprintf_to_string("S %d %d %d", x, y, 0), id);
  } else if (pick_up_at(id, x, y, level, true)) {
    if (Player* after = in_game_player(id)) update_everyones_fov(after, -1, -1, -1);
  } else {
    send_message(id, "Nothing picked up!");
  }
}
