// Temporary levels: blank or generated levels that a script, a staff command or an item
// opens through a hole or a portal, and that go again after a while.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_scripts.h"
#include "world/levels/level_services.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int BLANK_TYPE = -1;
constexpr int BLANK_SIZE = 10;
constexpr int DEFAULT_TEMP_MINUTES = 30;
constexpr int PORTAL_LOOK = 0x548;     // the item a portal's text shows
constexpr size_t ROOM_FLOOR_PIECE = 3;  // where the portal's landing tile lies in the tile pairs
constexpr int MIN_BLANK_SIDE = 5, MAX_BLANK_SIDE = MAX_MAP_SIZE - 1;

int temp_map_minutes() {
  const int minutes = server_config.get_int("temp_map_time");
  return minutes == 0 ? DEFAULT_TEMP_MINUTES : minutes;
}

// The parent's entrance leads to the new level's up stairs; a hole's stairs lead back up
// to the hole.
void link_entrance(SMap& parent, SMap& level, int x, int y, bool hole, const std::string& tile_pairs) {
  int sx = 0, sy = 0;
  const bool stairs = level.get_xy_for_feature(LV_CHANGE, parent.level, sx, sy) == 0;
  if (stairs) {
    parent.set_feat_dest_x(x, y, sx);
    parent.set_feat_dest_y(x, y, sy);
    if (hole) {
      level.set_feat_typ(sx, sy, LV_CHG_XY);
      level.set_feat_dest_x(sx, sy, x);
      level.set_feat_dest_y(sx, sy, y);
    }
  }
  if (hole) return;
  if (stairs) {
    // A portal arrives where the stairs were; the floor of the rooms takes their place.
    level.del_feat(sx, sy);
    std::vector<std::string> pieces;
    split(tile_pairs, ",", pieces);
    if (pieces.size() > ROOM_FLOOR_PIECE) set_and_send_new_tile(sx, sy, level.level, str_to_int(pieces[ROOM_FLOOR_PIECE]));
  }
  std::string look(1, ':');
  look += Item(PORTAL_LOOK).str(false);
  parent.set_feat_item(x, y, Item(-1));
  parent.set_feat_text(x, y, look);
  int rx = 0, ry = 0;
  if (level.find_free_square(level.endx, level.endy, rx, ry, Mover::walker) == 0)
    level.add_feat(rx, ry, TRIG_PORTAL, parent.level, x, y, Item(-1), look);
}

}  // namespace

int SMap::init_blank(int number, int w, int h) {
  w = std::clamp(w, MIN_BLANK_SIDE, MAX_BLANK_SIDE);
  h = std::clamp(h, MIN_BLANK_SIDE, MAX_BLANK_SIDE);
  set_size(w, h, false);
  level = number;
  return 0;
}

int load_temp_map(int owner, int parent, int x, int y, int code, int type, bool hole, const std::string& tile_pairs,
                  const std::string& litter, int item_code, const std::string& name, const std::string& script) {
  TraceScope trace("load_temp_map");
  // The parent is loaded first: what its loading runs may take a free slot itself.
  if (parent >= 0 && !get_loaded_map(parent)) load_map(parent, true, -1);
  const int i = first_free_level_slot();
  if (SMap* p = parent >= 0 ? get_loaded_map(parent) : nullptr) {
    if (p->add_feat(x, y, hole ? LV_CHG_XY : TRIG_PORTAL, i, 0, 0, Item(0), "") != 0) return -2;
  }
  take_level_slot();
  const int64_t minutes = temp_map_minutes();
  auto& slot = levels[static_cast<size_t>(i)];
  slot = std::make_unique<SMap>();
  if (type == BLANK_TYPE)
    slot->init_blank(i, BLANK_SIZE, BLANK_SIZE);
  else
    slot->mk_random(i, code, parent, -1, type, tile_pairs, litter, item_code);
  slot->set_name(name);
  slot->parent_level = parent;
  if (!script.empty()) level_scripts.temp_map(i, true, script);
  // The function may have done anything with the level, unloading it included.
  if (SMap* level = get_loaded_map(i)) {
    level->save_map();
    level->parent_x = x;
    level->parent_y = y;
    // The upkeep takes a level with a positive unload time for a temporary one.
    level->unload_t = static_cast<int>(std::clamp<int64_t>(game_time + minutes, 1, INT32_MAX));
    level->never_unload = true;
  }
  ++loaded_level_count;

  SMap* p = parent >= 0 ? get_loaded_map(parent) : nullptr;
  SMap* level = get_loaded_map(i);
  if (p && level) {
    link_entrance(*p, *level, x, y, hole, tile_pairs);
    if (hole) {
      p->add_item_to_pile_bottom(x, y, 1, Item(BASE_HOLE), true, 0);
      level->temporary = true;
      if (owner >= 0 && owner < MAX_PLAYERS) level->map_owner = player_table[owner].name;
    }
    level_services.update_everyones_fov(parent);
  }
  if (level && item_code == -1) level->spawners.disable_item_spawners();
  level_services.kickstart_spawners(i);
  return i;
}

int unload_temp_map(int n) {
  const SMap* map = get_loaded_map(n);
  if (!map) return 1;
  const int px = map->parent_x, py = map->parent_y, parent = map->parent_level;
  if (unload_map(n, true) != 0) return 2;
  if (px < 0 || py < 0 || parent < 0) return 0;
  if (SMap* p = get_loaded_map(parent)) {
    const int typ = p->get_feat_typ(px, py);
    if (typ == LV_CHG_XY || typ == TRIG_PORTAL) {
      p->del_feat(px, py);
      if (typ == LV_CHG_XY) p->remove_bottom_item(px, py);
    } else {
      writelog("portal/hole not deleted at %d %d %d (parent portal not found)", px, py, parent);
    }
    level_services.update_everyones_fov(parent);
  }
  return 0;
}
