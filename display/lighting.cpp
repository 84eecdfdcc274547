// Lighting of the play window: which levels are daylit, how far the player sees in the
// dark, how light sources light the cells under the shaded and the old model, the
// darkness blended over dim cells, infravision, and the shadows along walls.
#include <algorithm>
#include <cmath>

#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/object_grid.h"
#include "client/registry/timed_effects.h"
#include "common/config.h"
#include "common/event_types.h"
#include "common/data/spells.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/frame_steps.h"
#include "display/translucent.h"

namespace {

constexpr int DIM_LIGHT = 50, FULL_LIGHT = 255, LIT_ABOVE = 30, BRIGHT_FROM = 200;

// The old model's masks for strengths 2, 3 and 4 (the masks are symmetric).
constexpr uint8_t MASK5[5][5] = {
    {0, 0, 1, 0, 0}, {0, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}};
constexpr uint8_t MASK7[7][7] = {{0, 0, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1},
                                 {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 0},
                                 {0, 0, 1, 1, 1, 0, 0}};
constexpr uint8_t MASK9[9][9] = {
    {0, 0, 0, 1, 1, 1, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 1, 1, 1, 0, 0, 0}};

int mask_bit(int strength, int i, int j) {
  switch (strength) {
    case 2: return MASK5[i + 2][j + 2];
    case 3: return MASK7[i + 3][j + 3];
    default: return MASK9[i + 4][j + 4];
  }
}

// Distances in cells for offsets up to the largest visible area, worked out once.
struct DistanceTable {
  double d[FRAME_SIDE][FRAME_SIDE];
  DistanceTable() {
    for (int i = 0; i < FRAME_SIDE; ++i)
      for (int j = 0; j < FRAME_SIDE; ++j) d[i][j] = std::sqrt(static_cast<double>(i * i + j * j));
  }
};
const DistanceTable distances;

bool outdoors() { return cmap.get_vis() != 0; }

// From about 11,000 on a source lights every cell of the frame alike (all gains 254, its
// own cell 255), so a stronger one is lit as this one.
constexpr int STRONGEST_LIGHT = 1 << 20;

// Gains of one source strength for every offset, worked out once per strength met (most
// sources of a frame share one): the light a cell gains is added and truncated, which for
// a positive gain is adding its floor.
struct GainTable {
  int strength = -1;
  int32_t gain[FRAME_SIDE][FRAME_SIDE];
  void prepare(int s) {
    if (s == strength) return;
    strength = s;
    const double fall = 255.0 / (s + 1);
    for (int i = 0; i < FRAME_SIDE; ++i)
      for (int j = 0; j < FRAME_SIDE; ++j)
        gain[i][j] = static_cast<int32_t>(std::max(0.0, std::floor(255.0 - distances.d[i][j] * fall)));
  }
};
GainTable gains;

}  // namespace

bool FrameGrids::in_view(int cx, int cy) {
  const int side = 2 * view_radius + 1;
  return cx >= 0 && cy >= 0 && cx < side && cy < side && cx < FRAME_SIDE && cy < FRAME_SIDE;
}

FrameGrids& frame_grids() {
  // Room for every cell's id from the start, so that no frame allocates.
  static FrameGrids& grids = *[] {
    static FrameGrids g;
    g.named_ids.reserve(FRAME_SIDE * FRAME_SIDE + 1);
    return &g;
  }();
  return grids;
}

namespace frame {

bool level_daylit() {
  const int hour = get_hour();
  return (outdoors() && hour >= 6 && hour <= 20) || me.xray_vis();
}

int light_radius() {
  const int r = view_radius, m = get_min();
  int radius = me.get_sight();
  if (outdoors()) {
    const int hour = get_hour();
    if (hour == 5) radius += r * m * 2 / 60;
    if (hour == 21) radius += 2 * r - r * m * 2 / 60;
    switch (moon_phase) {
      case 2: case 6: radius += 1; break;
      case 3: case 5: radius += 2; break;
      case 4: radius += 3; break;
      default: break;
    }
  }
  return radius;
}

void reset_grids(FrameGrids& g, bool daylit) {
  for (int cx = 0; cx < FRAME_SIDE; ++cx) {
    for (int cy = 0; cy < FRAME_SIDE; ++cy) {
      g.beings[cx][cy] = FrameBeing{};
      g.cells[cx][cy].object = Item(-1);
      g.light[cx][cy] = daylit ? FULL_LIGHT : DIM_LIGHT;
      g.shadow[cx][cy] = 0;
    }
  }
  g.blocked[view_radius][view_radius] = 0;
}

void light_sources(FrameGrids& g, bool old_model) {
  const int r = view_radius, px = me.x, py = me.y;
  for (int x = px - r; x <= px + r; ++x) {
    for (int y = py - r; y <= py + r; ++y) {
      int strength = objgrid.get_light(x, y);
      if (x == px && y == py) {
        strength = std::max(strength, g.light_radius);
      } else if (strength >= 1 && !cmap.can_see_with_LOS(x, y, px, py, r, false)) {
        strength = 0;
      }
      if (strength < 1 && cmap.get_tile(x, y) == TILE_LAVA) strength = 1;
      if (strength < 1) continue;
      // A server may send any strength; past this one every gain is the same.
      strength = std::min(strength, STRONGEST_LIGHT);
      const int cx = x - px + r, cy = y - py + r;
      if (old_model) {
        const int s = std::clamp(strength, 2, 4);
        for (int i = -s; i <= s; ++i)
          for (int j = -s; j <= s; ++j)
            if (FrameGrids::in_view(cx + i, cy + j)) g.shadow[cx + i][cy + j] |= mask_bit(s, i, j);
      }
      // Only offsets that land in the visible area matter, however strong the source.
      const int reach = std::min(strength + 1, FRAME_SIDE - 1);
      gains.prepare(strength);
      const int side = std::min(2 * r + 1, FRAME_SIDE);
      const int i0 = std::max(-reach, -cx), i1 = std::min(reach, side - 1 - cx);
      const int j0 = std::max(-reach, -cy), j1 = std::min(reach, side - 1 - cy);
      for (int i = i0; i <= i1; ++i) {
        int32_t* column = g.light[cx + i];
        const int32_t* gain = gains.gain[std::abs(i)];
        for (int j = j0; j <= j1; ++j) column[cy + j] += gain[std::abs(j)];
      }
    }
  }
  g.shadow[r][r] += 1;
}

bool lighting_event() {
  for (const MapEvent& e : events) {
    if (e.type == EVENT_EXPLOSION) return true;
    if (e.type == EVENT_MAGIC) {
      const int effect = spells.get_effect_nr(e.subtype);
      if (effect == EFFECT_LIGHTNING_A || effect == EFFECT_LIGHTNING_B) return true;
    }
  }
  return false;
}

bool cell_lit(const FrameGrids& g, int cx, int cy, bool old_model) {
  return old_model ? g.shadow[cx][cy] != 0 : g.light[cx][cy] > LIT_ABOVE;
}

void veil_cell(Display& d, int cx, int cy, int opacity) {
  // The black tile has no mask pixels, so blending it is blending black over the cell: the
  // rectangle blend is the faster way and, with its level counted one higher at 32 bits
  // (and 127 the even average there), gives the same pixels as the picture blend.
  int fill = opacity;
  if (bitmap_color_depth(d.play_bmp) == 32 && opacity < 255) fill = opacity == 127 ? 127 : opacity - 1;
  if (fill < 0) return;
  translucent_rectfill(d.play_bmp, cx * cell_px, cy * cell_px, cell_px, cell_px, d.col_black, fill);
}

void darkness(Display& d, const FrameGrids& g) {
  if (g.daylit || me.xray_vis() || d.old_lighting || g.lighting_event || !d.blank_tile_bmp || !d.play_bmp) return;
  const int side = 2 * view_radius + 1;
  for (int cx = 0; cx < side; ++cx) {
    for (int cy = 0; cy < side; ++cy) {
      const int level = g.light[cx][cy];
      if (level > LIT_ABOVE && level < BRIGHT_FROM && g.shadow[cx][cy])
        frame::veil_cell(d, cx, cy, FULL_LIGHT - level);
    }
  }
}

void infravision(Display& d, FrameGrids& g) {
  if (!me.has_infravision() || me.hp <= 0) return;
  const int r = view_radius, side = 2 * r + 1;
  for (int cx = 0; cx < side; ++cx) {
    for (int cy = 0; cy < side; ++cy) {
      if (g.light[cx][cy] >= DIM_LIGHT) continue;
      const int id = objlist.find_id_at(me.x - r + cx, me.y - r + cy);
      auto it = std::find(g.named_ids.begin(), g.named_ids.end(), id);
      if (it != g.named_ids.end()) g.named_ids.erase(it);
    }
  }
  // Large beings cover four cells but are drawn once; their ids are kept in a small
  // fixed list (no allocation per frame).
  int large_drawn[64];
  int large_count = 0;
  for (int cy = 0; cy < side; ++cy) {
    for (int cx = 0; cx < side; ++cx) {
      const int x = me.x - r + cx, y = me.y - r + cy;
      const int id = objgrid.get_id(x, y);
      if (id < 0 || !cmap.same_region(me.x, me.y, x, y)) continue;
      if (std::find(g.named_ids.begin(), g.named_ids.end(), id) != g.named_ids.end()) continue;
      const bool large = objgrid.is_large_at(x, y);
      if (large) {
        if (std::find(large_drawn, large_drawn + large_count, id) != large_drawn + large_count) continue;
        if (large_count < 64) large_drawn[large_count++] = id;
      }
      const Item item = objgrid.get_item(x, y);
      if ((item.code & 0xFFFu) > 4095u) continue;
      d.draw_map_item(cx, cy, item, 2, 1, 0, false, large, objgrid.get_dir(x, y));
    }
  }
}

}  // namespace frame

void Display::draw_wall_shadow(int x, int y, int cx, int cy) {
  if (client_config.is_true("no_shadows") || !cmap.on_map(x, y) || cmap.edge_marks.empty() || !play_bmp) return;
  const EdgeMarks& marks = cmap.edge_marks[x][y];
  const int n = cell_px / 4, a = 180 / n;
  const int x0 = cx * cell_px, y0 = cy * cell_px;
  // Edge by edge (top, bottom, right, left), so the corners blend in that order.
  for (int i = 0; i < n && marks[0]; ++i) translucent_rectfill(play_bmp, x0, y0 + i, cell_px, 1, col_black, 180 - i * a);
  for (int i = 0; i < n && marks[1]; ++i)
    translucent_rectfill(play_bmp, x0, y0 + cell_px - n + i, cell_px, 1, col_black, (i + 1) * a);
  for (int i = 0; i < n && marks[2]; ++i)
    translucent_rectfill(play_bmp, x0 + cell_px - n + i, y0, 1, cell_px, col_black, (i + 1) * a);
  for (int i = 0; i < n && marks[3]; ++i) translucent_rectfill(play_bmp, x0 + i, y0, 1, cell_px, col_black, 180 - i * a);
}
