// Unloading levels: what keeps a level loaded (players, owned items not yet decayed,
// piles waiting for an item file to be read), what leaves the world with it (its
// monsters, the portals players opened to and from it), what is saved (its items), and
// the removal of the saved random levels nobody holds.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/event_types.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/state_store.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_services.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// An owned item that has lain on the level for less than the decay time: its owner may
// still come back for it.
bool holds_fresh_owned_item(const SMap& map) {
  const int decay = server_config.get_int("decay_time");
  if (decay <= 0) return false;
  for (int x = 0; x < map.width; ++x)
    for (int y = 0; y < map.height; ++y)
      for (const MapItem* p = map.piles.at(x, y); p; p = p->next)
        if (!p->owner.empty() && p->time_added >= 0 && int64_t{game_time} - p->time_added < decay) return true;
  return false;
}

// The monsters that leave the world with level n; false (with the pets met so far already
// taken out) when a target of a player's quest stands on it.
bool collect_leaving_monsters(int n, std::vector<int>& leaving) {
  std::vector<int> ids;
  for (const Monster* m : monsters.get_list())
    if (m && m->map_level == n) ids.push_back(m->id);
  for (int id : ids) {
    const Monster* m = monsters.get_by_id(id);
    if (!m) continue;
    if (m->quest_target && !m->quest_player_name.empty()) return false;
    // A player merchant stays in the registry and comes back with the level.
    const bool stays = m->typ == MON_MERCHANT && !m->owner_name.empty();
    if (!stays) leaving.push_back(id);
    if (m->pet) level_services.unload_pet(m->owner_id);
  }
  return true;
}

// Closes the partners of the players' portals on level n: a portal's partner lies on the
// level it leads to and points back with the same item.
void close_portal_partners(SMap& map) {
  std::set<int> touched;
  for (int x = 0; x < map.width; ++x)
    for (int y = 0; y < map.height; ++y) {
      const MapFeature* f = map.features.at(x, y);
      if (!f || !is_player_portal(*f)) continue;
      SMap* other = get_loaded_map(f->val);
      if (!other || other->get_feat_typ(f->dest_x, f->dest_y) != TRIG_PORTAL ||
          other->get_feat_itm(f->dest_x, f->dest_y) != f->item)
        continue;
      other->del_feat(f->dest_x, f->dest_y);
      --other->portal_count;
      level_services.send_event(f->val, -1, f->dest_x, f->dest_y, EVENT_PORTAL_DOWN, 0, -1, -1);
      touched.insert(f->val);
    }
  for (int level : touched) level_services.update_everyones_fov(level);
}

}  // namespace

int unload_map(int n, bool force) {
  TraceScope trace("unload_map");
  SMap* map = get_loaded_map(n);
  if (!map) return 1;
  if (players_on_level(n) > 0) return 2;
  if (!force && holds_fresh_owned_item(*map)) return 5;
  // Freed now, what was put down would be lost: the file's piles were never in the level.
  if (map->piles_wait_for_their_file()) return 6;
  std::vector<int> leaving;
  if (!collect_leaving_monsters(n, leaving)) return 4;
  net.set_group_send();
  for (int id : leaving)
    if (monsters.get_by_id(id)) level_services.remove_mob(id);
  net.group_send_flush();
  // What the calls above did may have unloaded the level already.
  map = get_loaded_map(n);
  if (!map) return 0;
  if (map->portal_count != 0) close_portal_partners(*map);
  if (map->level_file_stale) map->save_map();
  // What the piles hold goes with the rest of the next save (read from there should the
  // level come back first).
  if (map->items_changed_since_save()) map->save_items();
  levels[static_cast<size_t>(n)].reset();
  --loaded_level_count;
  return 0;
}

void delete_unused_random_maps() {
  // A level file waits in the store until the save's thread writes it: its removal waits
  // there behind it, so that the write cannot bring the file back.
  for (int n = 0; n < num_levels; ++n) {
    if (get_loaded_map(n)) continue;
    const std::string path = get_server_dir_path("smaps", sprintf_to_string("rlvl%03d.map", n));
    if (platform::state_file_exists(path)) platform::remove_state_file(path);
  }
}
