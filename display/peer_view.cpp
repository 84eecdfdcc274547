// The peering view: a wider area around the player at a quarter (or, for the title game,
// half) of the cell size, terrain and map-tile items only, replacing the normal view.
#include "client/local_player.h"
#include "client/program_state.h"
#include "client/registry/object_grid.h"
#include "common/data/tiles.h"
#include "common/items/item_queries.h"
#include "display/allegro_api.h"
#include "display/display.h"


void Display::draw_peer_view() {
  if (!play_bmp) return;
  const int s = standard_title ? 2 : 4, r = view_radius, reach = s * r;
  const int px = me.x, py = me.y;
  rectfill(play_bmp, 0, 0, (reach + 1) * cell_px, (reach + 1) * cell_px, col_black);
  const LightColour no_light{};
  for (int y = py - reach; y <= py + reach; ++y) {
    for (int x = px - reach; x <= px + reach; ++x) {
      const int c = x - px + reach, w = y - py + reach;
      // Cells of another region look like the tile at (0, 0).
      const int t = cmap.same_region(px, py, x, y) ? cmap.get_tile(x, y) : cmap.get_tile(0, 0);
      draw_map_tile(c, w, t, 0, s);
      const Item item = objgrid.get_item(x, y);
      if (get_base_code(item) != BASE_MAP_TILE_ITEM) continue;
      const unsigned code = static_cast<unsigned>(get_modifier(item));
      if (code < NUM_MAP_TILES) draw_tile(c, w, tiledata.map_tiles[code].gfx_tile, 0, s, false, false, 0, no_light, false, 0);
    }
  }
  draw_map_item(reach, reach, Item(static_cast<int32_t>(me.get_draw_code())), me.hp < 1 ? 1 : 0, s, 0, false, me.large,
                me.direction);
  if (back_bmp) blit(play_bmp, back_bmp, cell_w, cell_h, view_x, view_y, play_w, play_h);
}
