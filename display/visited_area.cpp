// The memory of seen cells and the side map: the play window marks every cell it draws
// with its ground class, and the side map shows a window of those cells around the
// player, inside the player's region, scaled into a 96-pixel square.
#include "display/visited_area.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "client/local_player.h"
#include "client/registry/party.h"
#include "common/data/tiles.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"

namespace {

constexpr int SIDE_MAP_PX = 96;
// A window narrower or lower than this keeps its proportions on a black square.
constexpr int SIDE_MAP_FULL_CELLS = 48;
// Above this many cells across, a marked creature is a cross rather than one pixel.
constexpr int CROSS_ABOVE_CELLS = 20;

// The side map's colours by ground class, made for the current colour depth on first use
// (and again after the depth changes). 0 is never drawn.
struct SideMapColours {
  int depth = -1;
  int background = 0;
  int by_class[8] = {};
};

const SideMapColours& side_map_colours(const Display& display) {
  static SideMapColours colours;
  if (colours.depth != get_color_depth() || colours.by_class[GROUND_LAVA] != display.col_red ||
      colours.by_class[GROUND_SPECIAL] != display.col_gold) {
    colours.depth = get_color_depth();
    colours.background = makecol(17, 17, 17);
    colours.by_class[GROUND_UNSEEN] = 0;
    colours.by_class[GROUND_OTHER] = makecol(58, 42, 36);
    colours.by_class[GROUND_BLOCKING] = makecol(129, 119, 102);
    colours.by_class[GROUND_WATER] = makecol(19, 29, 109);
    colours.by_class[GROUND_LAVA] = display.col_red;
    colours.by_class[GROUND_SPECIAL] = display.col_gold;
    colours.by_class[GROUND_FOREST] = makecol(0, 123, 0);
    colours.by_class[GROUND_DARK] = display.col_black;
  }
  return colours;
}

// A pixel, and its four neighbours when the window is wide enough to show a cross.
void mark(BITMAP* bitmap, int x, int y, int colour, bool cross) {
  putpixel(bitmap, x, y, colour);
  if (!cross) return;
  putpixel(bitmap, x - 1, y, colour);
  putpixel(bitmap, x + 1, y, colour);
  putpixel(bitmap, x, y - 1, colour);
  putpixel(bitmap, x, y + 1, colour);
}

// The colour of one window cell: its class colour when it was seen, has a colour and lies in
// the player's region (the test of CMap::same_region with the player's region worked out
// once), else the background.
struct CellPainter {
  const uint8_t* visited;
  const CMap& map;
  const SideMapColours& colours;
  int region;  // the player's; -1 off the map, where no cell counts as the same region

  int colour(int x, int y) const {
    const uint8_t ground = visited[x * VISITED_SIDE + y];
    if (ground == GROUND_UNSEEN || ground > GROUND_DARK) return colours.background;
    const int c = colours.by_class[ground];
    const bool here = map.on_map(x, y) ? map.region_grid[x][y] == region : region == 0;
    return c != 0 && here ? c : colours.background;
  }
};

template <class Pixel>
void paint_rows(BITMAP* bitmap, const SideMapWindow& window, const CellPainter& painter) {
  for (int y = window.y0; y < window.y1; ++y) {
    Pixel* row = reinterpret_cast<Pixel*>(bitmap->line[y]);
    for (int x = window.x0; x < window.x1; ++x) row[x] = static_cast<Pixel>(painter.colour(x, y));
  }
}

// The window of the picture, every pixel written once. The side map is redrawn with every
// frame, so a memory picture is written row by row rather than by a fill and a putpixel a cell.
void paint_window(BITMAP* bitmap, const SideMapWindow& window, const uint8_t* visited, const CMap& map, int px, int py,
                  const SideMapColours& colours) {
  const CellPainter painter{visited, map, colours, map.on_map(px, py) ? map.region_grid[px][py] : -1};
  const int depth = bitmap_color_depth(bitmap);
  if (is_memory_bitmap(bitmap) && depth == 32) return paint_rows<uint32_t>(bitmap, window, painter);
  if (is_memory_bitmap(bitmap) && (depth == 15 || depth == 16)) return paint_rows<uint16_t>(bitmap, window, painter);
  for (int y = window.y0; y < window.y1; ++y)
    for (int x = window.x0; x < window.x1; ++x) putpixel(bitmap, x, y, painter.colour(x, y));
}

// The level's name with blanks for underscores, made again only when the name changes (the
// side map is drawn with every frame, which allocates nothing).
const std::string& shown_level_name(const CMap& map) {
  static std::string source, shown;
  if (map.name != source) {
    source = map.name;
    shown = rm_us2(source);
  }
  return shown;
}

// [lo, hi): `scale` cells around `centre`, moved back inside [b0, b1).
void clamp_span(int centre, int scale, int b0, int b1, int& lo, int& hi) {
  lo = std::max(centre - scale / 2, b0);
  hi = lo + scale;
  if (hi > b1) {
    hi = b1;
    lo = std::max(b1 - scale, b0);
  }
}

}  // namespace

GroundClass ground_class(const CMap& map, int x, int y, int tile) {
  const unsigned t = static_cast<unsigned>(tile);
  if (tiledata.is_blocking(t)) return GROUND_BLOCKING;
  if (map.is_wet(x, y)) return GROUND_WATER;
  if (tile == 220) return GROUND_LAVA;
  if (tiledata.is_special_map_tile(t)) return GROUND_SPECIAL;
  if (tile == 64) return GROUND_FOREST;
  if (tile == 221 || tile == 225 || tile == 240) return GROUND_DARK;
  return GROUND_OTHER;
}

SideMapWindow side_map_window(const CMap& map, int px, int py, int scale) {
  // The level's bounds, or the box of the rectangles of the player's region; never more
  // than the memory holds.
  int bx0 = 0, by0 = 0, bx1 = map.width, by1 = map.height;
  const int region = map.get_region(px, py);
  if (region > 0) {
    int rx0 = INT_MAX, ry0 = INT_MAX, rx1 = INT_MIN, ry1 = INT_MIN;
    for (const MapRegion& r : map.regions) {
      if (r.value != region) continue;
      rx0 = std::min(rx0, std::min(r.x0, r.x1));
      ry0 = std::min(ry0, std::min(r.y0, r.y1));
      rx1 = std::max(rx1, std::max(r.x0, r.x1));
      ry1 = std::max(ry1, std::max(r.y0, r.y1));
    }
    if (rx0 <= rx1 && ry0 <= ry1) {
      bx0 = rx0;
      by0 = ry0;
      bx1 = rx1 + 1;
      by1 = ry1 + 1;
    }
  }
  bx0 = std::clamp(bx0, 0, VISITED_SIDE);
  by0 = std::clamp(by0, 0, VISITED_SIDE);
  bx1 = std::clamp(bx1, bx0, VISITED_SIDE);
  by1 = std::clamp(by1, by0, VISITED_SIDE);

  SideMapWindow window;
  const int e = std::max(scale, 1);
  clamp_span(px, e, bx0, bx1, window.x0, window.x1);
  clamp_span(py, e, by0, by1, window.y0, window.y1);
  return window;
}

void Display::clear_map_memory() { std::memset(visited, 0, sizeof visited); }

void Display::set_minimap_cell(int x, int y, int tile) {
  if (x < 0 || y < 0 || x >= VISITED_SIDE || y >= VISITED_SIDE) return;
  visited[x * VISITED_SIDE + y] = ground_class(cmap, x, y, tile);
}

void Display::rebuild_minimap() {
  const int w = std::min(cmap.width, VISITED_SIDE), h = std::min(cmap.height, VISITED_SIDE);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) set_minimap_cell(x, y, cmap.get_tile(x, y));
}

void Display::draw_side_map(BITMAP* dest) {
  if (!dest || !minimap_bmp) return;
  const SideMapColours& colours = side_map_colours(*this);
  const SideMapWindow window = side_map_window(cmap, me.x, me.y, sidemap_scale);
  const int w = window.w(), h = window.h();
  if (w <= 0 || h <= 0 || window.x1 > minimap_bmp->w || window.y1 > minimap_bmp->h) return;

  paint_window(minimap_bmp, window, visited, cmap, me.x, me.y, colours);

  const bool cross = w > CROSS_ABOVE_CELLS || h > CROSS_ABOVE_CELLS;
  mark(minimap_bmp, me.x, me.y, col_red, cross);
  for (const party_member& m : party::members()) {
    // The player's own entry would cover the player's mark.
    if (m.id == me.id || m.level != me.map_level || !cmap.same_region(me.x, me.y, m.x, m.y)) continue;
    mark(minimap_bmp, m.x, m.y, col_coral, cross);
  }

  int tx = sidemap_x, ty = sidemap_y, tw = SIDE_MAP_PX, th = SIDE_MAP_PX;
  if (w < SIDE_MAP_FULL_CELLS || h < SIDE_MAP_FULL_CELLS) {
    rectfill(dest, sidemap_x, sidemap_y, sidemap_x + SIDE_MAP_PX, sidemap_y + SIDE_MAP_PX, col_black);
    if (h < w) {
      th = h * SIDE_MAP_PX / w;
      ty += (SIDE_MAP_PX - th) / 2;
    } else {
      tw = w * SIDE_MAP_PX / h;
      tx += (SIDE_MAP_PX - tw) / 2;
    }
  }
  if (tw == w && th == h)
    masked_blit(minimap_bmp, dest, window.x0, window.y0, tx, ty, w, h);  // the same pixels, unscaled
  else
    masked_stretch_blit(minimap_bmp, dest, window.x0, window.y0, w, h, tx, ty, tw, th);

  textout_right_ex(dest, text_font(names_font), shown_level_name(cmap).c_str(), sidemap_x + SIDE_MAP_PX,
                   sidemap_y - 11, col_white, -1);
}
