// The changes scripts and staff make to loaded levels: one level copied into another,
// tiles, pile items and triggers changed, creatures made large or small.
#include <cstdint>

#include "common/data/tiles.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "world/creatures/player.h"
#include "world/creatures/sentient.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_services.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// Items a merged pile keeps as they are: they are picked up or change by themselves.
bool stays_loose(int base) { return base == 273 || base == 307 || base == 1307 || base == 1308; }

void copy_cell(const SMap& source, SMap& target, int x, int y, int tx, int ty, int keep_tile) {
  const int tile = source.tile_grid[x][y];
  const bool kept = keep_tile != 0 && tile == keep_tile;
  if (!target.features.at(tx, ty) && !kept) target.set_tile(tx, ty, tile);
  if (const MapFeature* f = source.features.at(x, y))
    target.add_feat(tx, ty, f->typ, f->val, f->dest_x, f->dest_y, f->item, f->text);
  if (!kept) target.destroy_pile(tx, ty);
  if (const MapItem* top = source.piles.at(x, y)) {
    target.add_item(tx, ty, 1, top->code, false, 0, "");
    if (!stays_loose(get_base_code(top->code))) target.set_as_furniture(tx, ty);
  }
}

}  // namespace

bool merge_maps(int target, int source, int dx, int dy, int keep_tile) {
  TraceScope trace("merge_maps");
  if (target == source) return true;  // a level merged into itself would read what it writes
  if (target < 0 || target >= num_levels || source < 0 || source >= num_levels) return true;
  if (!get_loaded_map(target)) load_map(target, true, -1);
  if (!get_loaded_map(source)) load_map(source, true, -1);
  SMap* to = get_loaded_map(target);
  const SMap* from = get_loaded_map(source);
  if (!to || !from) return true;
  // What the merge writes would take the place of what the target's files hold.
  if (to->items_held() || to->features_held()) {
    writelog("level %d not merged into level %d: a file of level %d has not been read yet", source, target, target);
    return true;
  }
  for (int y = 0; y < from->height; ++y)
    for (int x = 0; x < from->width; ++x) {
      const int64_t tx = int64_t{x} + dx, ty = int64_t{y} + dy;
      // Cells that fall outside the target are left behind.
      if (tx < 0 || ty < 0 || tx >= to->width || ty >= to->height) continue;
      copy_cell(*from, *to, x, y, static_cast<int>(tx), static_cast<int>(ty), keep_tile);
    }
  for (const Spawner& s : from->spawners.list) {
    const int64_t sx = int64_t{s.x} + dx, sy = int64_t{s.y} + dy;
    if (sx < 0 || sy < 0 || sx >= to->width || sy >= to->height) continue;
    to->spawners.add(s.sp_type, s.sp_code, s.sp_rate / 60, target, s.sp_max, s.elapsed, static_cast<int>(sx),
                     static_cast<int>(sy), s.sp_area, s.quest_id, s.script);
  }
  to->save_map();
  to->save_features();
  to->save_items();
  unload_map(source, false);
  return false;
}

int set_and_send_new_tile(int x, int y, int level, int tile) {
  SMap* map = get_loaded_map(level);
  if (!map || tile < 0 || !tiledata.is_valid_map_tile(static_cast<unsigned>(tile)) || map->set_tile(x, y, tile) != 0)
    return 1;
  // Written once per pass of the main loop however many tiles a script changes.
  map->level_file_stale = true;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (player_table[slot].in_use && player_table[slot].map_level == level)
      net.sckSend(slot, "N t %d %d %d %d", x, y, level, tile);
  return 0;
}

void map_set_item_code(int x, int y, int level, const Item& item) {
  if (SMap* map = get_loaded_map(level)) map->set_item_code(x, y, item);
}

void map_add_item(int x, int y, int level, const Item& item, int qty) {
  if (SMap* map = get_loaded_map(level)) map->add_item(x, y, qty, item, true, 0, "");
}

int reset_trigger(int x, int y, int level, int value) {
  SMap* map = get_loaded_map(level);
  if (!map) return 1;
  if (value < 0) value = map->get_feat_val(x, y) == 0 ? 1 : 0;
  map->set_feat_act_time(x, y, game_time);
  return map->set_feat_val(x, y, value);
}

void toggle_large(Sentient* s) {
  if (!s) return;
  SMap* map = get_loaded_map(s->map_level);
  if (!map) return;
  map->remove_sent_data(s);
  s->large = !s->large;
  map->set_sent_data(s->x, s->y, s->id, s->code, s);
  level_services.update_everyones_fov_near(s->x, s->y, s->map_level);
}
