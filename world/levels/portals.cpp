// The portals players open: a town portal scroll's pair (one at the player's spot, one in
// his town), a single portal a script opens, and the closing of a player's portals. A
// player's portal holds its owner's slot as its item, and each end counts in its level's
// portal_count, which keeps the level in use.
#include <string>

#include "common/config.h"
#include "common/event_types.h"
#include "common/items/base_codes.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_services.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int TOWN_LANDING_RADIUS = 2;
constexpr int MIDNIGHT_X = 1, MIDNIGHT_Y = -1;

// Why a town portal cannot open at (x, y) on the level: a message for the player, or null.
const char* portal_refusal(const SMap& here, const SMap& town, int player, int x, int y, int& land_x, int& land_y) {
  if (here.get_sent_id_at(x, y) >= 0 || !here.notblocked(x, y, Mover::walker) ||
      here.get_item_code(x, y) == Item(BASE_BLOCKS_PORTAL) || here.is_chokepoint(x, y))
    return "M No room to create portal!";
  int area_x = 0, area_y = 0;
  town.get_portal_area(area_x, area_y);
  if (town.get_free_area_xy(land_x, land_y, Mover::walker, area_x, area_y, TOWN_LANDING_RADIUS, false) != 0)
    return "M Portal not created (no room in town).";
  const Player& p = player_table[player];
  if (here.get_feat_typ(p.x, p.y) == FEATURE_JAIL || (here.is_ctf() && !p.dm) || here.no_portals)
    return "M You can't portal here!";
  if (here.get_feat_typ(x, y) != FEATURE_NONE) return "M Portal not created (try again near here).";
  return nullptr;
}

constexpr const char* NOT_CREATED = "M Portal not created (this really shouldn't have happened).";

}  // namespace

bool create_town_portal(int player, int x, int y, int level, bool midnight) {
  TraceScope trace("create_town_portal");
  if (player < 0 || player >= MAX_PLAYERS || !get_loaded_map(level)) return false;
  const int town_number = get_bind_level(player, true);
  if (!get_loaded_map(town_number)) {
    writelog("loadmap failed for tp scroll lvl=%d", town_number);
    return false;
  }
  // Loading the town may have run scripts: both levels are looked up again.
  SMap* here = get_loaded_map(level);
  SMap* town = get_loaded_map(town_number);
  if (!here) return false;
  int land_x = 0, land_y = 0;
  if (const char* refusal = portal_refusal(*here, *town, player, x, y, land_x, land_y)) {
    net.sckSend(player, "%s", refusal);
    return false;
  }
  delete_all_portals(player);
  const int dest = midnight ? server_config.get_int("midnight_tp") : town_number;
  const int dest_x = midnight ? MIDNIGHT_X : land_x, dest_y = midnight ? MIDNIGHT_Y : land_y;
  if (here->add_feat(x, y, TRIG_PORTAL, dest, dest_x, dest_y, Item(player), midnight ? "1" : "") != 0) {
    net.sckSend(player, "%s", NOT_CREATED);
    return false;
  }
  if (!midnight && town->add_feat(land_x, land_y, TRIG_PORTAL, level, x, y, Item(player), "1") != 0) {
    net.sckSend(player, "%s", NOT_CREATED);
    here->del_feat(x, y);
    return false;
  }
  level_services.send_event(level, player, x, y, EVENT_PORTAL_UP, 0, -1, -1);
  level_services.update_everyones_fov_near(x, y, level);
  ++here->portal_count;
  if (midnight) return true;
  level_services.send_event(town_number, player, land_x, land_y, EVENT_PORTAL_UP, 0, -1, -1);
  level_services.update_everyones_fov(town_number);
  ++town->portal_count;
  return true;
}

void create_portal(int owner, int x, int y, int level, int dest_x, int dest_y, int dest_level) {
  SMap* map = get_loaded_map(level);
  if (!map) return;
  // An occupied cell gets no portal, and a level must not count one it does not hold.
  if (map->add_feat(x, y, TRIG_PORTAL, dest_level, dest_x, dest_y, Item(owner), "1") != 0) return;
  level_services.send_event(level, owner, x, y, EVENT_PORTAL_UP, 0, -1, -1);
  level_services.update_everyones_fov_near(x, y, level);
  ++map->portal_count;
}

int delete_all_portals(int owner) {
  const Item mine(owner);
  int closed = 0;
  for (int n = 0; n < num_levels; ++n) {
    SMap* map = get_loaded_map(n);
    if (!map || map->portal_count <= 0) continue;
    for (int x = 0; x < map->width; ++x)
      for (int y = 0; y < map->height; ++y) {
        const MapFeature* f = map->features.at(x, y);
        if (!f || f->typ != TRIG_PORTAL || f->item != mine) continue;
        const int to = f->val, to_x = f->dest_x, to_y = f->dest_y;
        SMap* other = get_loaded_map(to);
        if (other && other->get_feat_typ(to_x, to_y) == TRIG_PORTAL && other->get_feat_itm(to_x, to_y) == mine) {
          other->del_feat(to_x, to_y);
          --other->portal_count;
          level_services.send_event(to, owner, to_x, to_y, EVENT_PORTAL_DOWN, 0, -1, -1);
        }
        map->del_feat(x, y);
        --map->portal_count;
        ++closed;
        level_services.send_event(n, owner, x, y, EVENT_PORTAL_DOWN, 0, -1, -1);
      }
  }
  return closed;
}
