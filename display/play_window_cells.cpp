// The map view's cells, ring by ring outwards from the player: what is hidden behind
// walls, what is too dark to see, the terrain and its wall shadows, what each cell holds,
// and which beings enter the target list.
#include <cmath>

#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/registry/object_grid.h"
#include "client/targeting.h"
#include "common/config.h"
#include "common/data/tiles.h"
#include "common/id_pool.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "display/display.h"
#include "display/frame_steps.h"
#include "display/translucent.h"

namespace {

// A mirror cell is drawn with the second code while it shows the player's reflection; the swap is
// made in cell().
constexpr int TILE_MIRROR = 191, TILE_MIRROR_REFLECTING = 248;
constexpr int TARGET_RINGS = 4;
constexpr int GREY_VEIL_OPACITY = 200;
constexpr int BRIGHT_ENOUGH_TO_TARGET = 5;

// Gives -1, 0 or 1, so subtracting it from a grid index steps one cell towards the player.
int sign(int v) { return (v > 0) - (v < 0); }

// A cell hides what lies behind it through its own tile or through a map-tile item on it, whose
// modifier is the tile number to look up. The range test keeps tile numbers outside the table away
// from is_opaque.
bool blocks_sight(int tile, const Item& object) {
  if (tile >= 0 && tile < NUM_MAP_TILES && tiledata.is_opaque(static_cast<unsigned>(tile))) return true;
  return object.code != EMPTY_CELL_CODE && get_base_code(object) == BASE_MAP_TILE_ITEM &&
         tiledata.is_opaque(static_cast<unsigned>(get_modifier(object)));
}

// Whether the being in this cell may be targeted under the player's target type.
bool qualifies(int id, int align) {
  const bool player = id < FIRST_SENTIENT_ID;
  switch (client_settings.target_type) {
    case TARGET_ALL: return true;
    case TARGET_GOOD: return player || align != 'e';
    // Beings of any alignment but 'g', 's' and 'p' qualify here, while other players depend on
    // whether the player can fight them.
    case TARGET_EVIL: return player ? me.can_pvp() : (align != 'g' && align != 's' && align != 'p');
    default: return false;
  }
}

// The state of one pass over the view. Cells must be visited from the inside outwards, because
// cell() decides what is hidden from the blocked flags of cells nearer the player.
struct CellWalk {
  Display& d;
  FrameGrids& g;
  int partial;
  ItemList* objects;
  int row_limit;
  bool grey_areas;
  bool xray;

  // Copies the object grid's answers for one map cell into the frame grids. The animation steps
  // before get_anim_frame is read, so the frame stored is the new one.
  void record_object(int x, int y, int cx, int cy, const Item& object) {
    if (d.anim_tick == 1) objgrid.animate_cell(x, y);
    FrameCell& cell = g.cells[cx][cy];
    cell.object = object;
    cell.grey = me.hp <= 0;
    cell.frame = objgrid.get_anim_frame(x, y);
    cell.glow = objgrid.get_light(x, y) == -2;
    cell.large = objgrid.is_large_at(x, y);
    cell.facing = objgrid.get_dir(x, y);
    FrameBeing& being = g.beings[cx][cy];
    being.id = objgrid.get_id(x, y);
    being.align = objgrid.get_align(x, y);
    being.health = objgrid.get_health(x, y);
  }

  // Reads the being that record_object has just stored, so it must run after it.
  void consider_target(int x, int y, int cx, int cy, int ring) {
    const FrameBeing& being = g.beings[cx][cy];
    if (!objects || being.id < 0 || ring > TARGET_RINGS) return;
    // Old lighting needs one mark in the shadow grid; otherwise the light level must exceed the
    // limit, so 5 is too dark and 6 will do.
    const bool bright = g.daylit || (d.old_lighting ? g.shadow[cx][cy] != 0 : g.light[cx][cy] > BRIGHT_ENOUGH_TO_TARGET);
    if (!bright || !qualifies(being.id, being.align)) return;
    // The id check keeps a being from being listed twice. Ids below FIRST_SENTIENT_ID need health
    // above 0, the others are listed at any health.
    if (!objects->has_id(being.id) && (being.health > 0 || being.id >= FIRST_SENTIENT_ID))
      objects->add_object_default(being.id, TARGET_KIND, g.cells[cx][cy].object, x, y, 0);
    // Runs for a being already in the list too, so the aim follows the current target as it moves.
    if (being.id == input_state.current_target_id) {
      input_state.target_x = x;
      input_state.target_y = y;
    }
  }

  void cell(int x, int y, int ring) {
    const int r = view_radius, px = me.x, py = me.y;
    // The player's cell is (r, r): with r = 10 and px = 50, map column 47 becomes grid column 7.
    const int cx = x - px + r, cy = y - py + r;
    int tile = cmap.get_tile(x, y);
    // The mirror must be directly above a living, visible player who is not a vampyre.
    if (tile == TILE_MIRROR && x == px && y == py - 1 && me.hp > 0 && me.is_visible() && !me.is_vampyric())
      tile = TILE_MIRROR_REFLECTING;
    if (d.old_lighting && !g.daylit && distance(x, y, px, py) <= static_cast<float>(g.light_radius))
      g.shadow[cx][cy] += 1;

    const int dx = x - px, dy = y - py;
    // Two neighbours nearer the player decide: one straight along the longer axis, one diagonal.
    // For dx = 3, dy = 1 they are (cx - 1, cy) and (cx - 1, cy - 1).
    int scx = cx - sign(dx), scy = cy - sign(dy);  // the diagonal towards the player
    if (dx * dx > dy * dy) scy = cy;
    else if (dy * dy > dx * dx) scx = cx;
    const int dcx = cx - sign(dx), dcy = cy - sign(dy);
    // Both neighbours must block. On a straight line or an exact diagonal they are the same cell,
    // so its flag counts twice and one wall is enough.
    if (!xray && g.blocked[scx][scy] + g.blocked[dcx][dcy] > 1) {
      // A hidden cell blocks in its turn, which carries the shadow on to the outer rings.
      g.blocked[cx][cy] = 1;
      const bool in_region = cmap.same_region(px, py, x, y);
      if (grey_areas && (g.daylit || !d.old_lighting) && in_region && cmap.on_map(x, y) &&
          d.visited[x * VISITED_SIDE + y]) {
        d.draw_map_tile(cx, cy, tile, 1, 1);
        if (!g.daylit && !d.old_lighting) frame::veil_cell(d, cx, cy, GREY_VEIL_OPACITY);
        d.draw_wall_shadow(x, y, cx, cy);
      } else {
        d.fill_cell_black(cx, cy);
      }
      return;
    }

    const Item object = objgrid.get_item(x, y);
    if (!(g.lighting_event || g.daylit || frame::cell_lit(g, cx, cy, d.old_lighting) || xray)) {
      d.fill_cell_black(cx, cy);
      // A dark cell still records its opacity, so an unlit wall hides the lit cells behind it.
      g.blocked[cx][cy] = blocks_sight(tile, object);
      return;
    }
    const bool in_region = cmap.same_region(px, py, x, y);
    // A partial pass skips the drawing but still refreshes the marks, objects, targets and blocked
    // flags below.
    if (!partial) {
      // A cell of another region shows the tile at (0, 0) instead of its own, and that tile also
      // decides whether it blocks sight.
      if (!in_region && cmap.on_map(x, y)) tile = cmap.get_tile(0, 0);
      if (std::abs(dy) <= row_limit) d.draw_map_tile(cx, cy, tile, me.hp <= 0 ? 1 : 0, 1);
      if (in_region) d.draw_wall_shadow(x, y, cx, cy);
      if (in_region && x >= 0 && y >= 0 && x < VISITED_SIDE && y < VISITED_SIDE) d.set_minimap_cell(x, y, tile);
    }
    if (!d.old_lighting) g.shadow[cx][cy] = 1;
    if (object.code != EMPTY_CELL_CODE && in_region) {
      record_object(x, y, cx, cy, object);
      consider_target(x, y, cx, cy, ring);
    }
    g.blocked[cx][cy] = blocks_sight(tile, object);
  }
};

}  // namespace

namespace frame {

void draw_cells(Display& d, FrameGrids& g, int partial, ItemList* objects) {
  const int height = res_y > 0 ? res_y : 600;
  // Rows from the centre to the window's edge, plus one: a height of 600 with cells of 32 gives
  // 300 / 32 + 1 = 10.
  CellWalk walk{d, g, partial, objects, height / 2 / cell_px + 1, !client_config.is_true("disable_grey_areas"),
                me.xray_vis()};
  const int px = me.x, py = me.y;
  for (int n = 1; n <= view_radius; ++n) {
    // Each side stops one short of its far corner, where the next side starts, so a ring of 8n
    // cells is walked without repeats: 8 for n = 1, 16 for n = 2.
    for (int k = 0; k < 2 * n; ++k) walk.cell(px - n + k, py - n, n);
    for (int k = 0; k < 2 * n; ++k) walk.cell(px + n, py - n + k, n);
    for (int k = 0; k < 2 * n; ++k) walk.cell(px + n - k, py + n, n);
    for (int k = 0; k < 2 * n; ++k) walk.cell(px - n, py + n - k, n);
  }
  const int r = view_radius;
  // The player's own cell is outside the rings and gets neither an object record nor a blocked
  // flag here. Ring 1 reads that flag, so the grid must arrive with it clear.
  d.draw_map_tile(r, r, cmap.get_tile(px, py), me.hp <= 0 ? 1 : 0, 1);
  d.draw_wall_shadow(px, py, r, r);
}

}  // namespace frame
