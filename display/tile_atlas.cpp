// The tile atlas: up to nine sheets stacked into one bitmap, its grey twin for cells
// remembered but not in view, the held-item sheet, and the map-tile pictures.
#include <algorithm>
#include <cstdint>

#include "common/config.h"
#include "common/data/tiles.h"
#include "common/log.h"
#include "display/allegro_api.h"
#include "display/bitmap_slot.h"
#include "display/display.h"

namespace {

// Sheets are numbered 0 to 8 in their file names.
constexpr int SHEETS = 9;
// The width holds the widest layout, 16 * (32 + 2) = 544; the height limits all the sheets
// together.
constexpr int WORK_W = 544, WORK_H = 9000;
constexpr int PICTURES_PER_ROW = 16;

// The picture size and gap a first sheet of this width lays out; false for an unknown
// width.
bool layout_of_width(int width, int& picture, int& gap) {
  // A width is sixteen cells of picture plus gap: 272 = 16 * (16 + 1).
  switch (width) {
    case 256: picture = 16, gap = 0; return true;
    case 272: picture = 16, gap = 1; return true;
    case 512: picture = 32, gap = 0; return true;
    case 528: picture = 32, gap = 1; return true;
    case 544: picture = 32, gap = 2; return true;
    default: return false;
  }
}

// Tries the 32-pixel variant first when asked, then the common name. Returns null if neither
// loads; the caller must destroy the bitmap.
BITMAP* load_sheet(int i, bool tiles32) {
  BITMAP* sheet = nullptr;
  if (tiles32) sheet = load_bitmap(sprintf_to_string("pics/btiles2%d.32.png", i).c_str(), nullptr);
  if (!sheet) sheet = load_bitmap(sprintf_to_string("pics/btiles2%d.png", i).c_str(), nullptr);
  return sheet;
}

// A copy in which every pixel but the mask colour is grey (r + g + b) / 3.
BITMAP* grey_twin(BITMAP* source) {
  if (!source) return nullptr;
  const int depth = bitmap_color_depth(source);
  BITMAP* grey = create_bitmap_ex(depth, source->w, source->h);
  if (!grey) return nullptr;
  const int mask = bitmap_mask_color(source);
  for (int y = 0; y < source->h; ++y) {
    for (int x = 0; x < source->w; ++x) {
      const int c = getpixel(source, x, y);
      // Mask pixels are copied as they are, so the twin is see-through in the same places.
      if (c == mask) {
        putpixel(grey, x, y, c);
        continue;
      }
      const int g = (getr_depth(depth, c) + getg_depth(depth, c) + getb_depth(depth, c)) / 3;
      putpixel(grey, x, y, makecol_depth(depth, g, g, g));
    }
  }
  return grey;
}

}  // namespace

// Returns 0, or 2 when the first sheet is missing or of unknown width, or the work bitmap cannot
// be made. Later sheets that are missing or too tall are passed over.
int Display::load_tiles() {
  TraceScope ts("load tiles");
  replace_bitmap(tiles_bmp, nullptr);
  replace_bitmap(tiles2_bmp, nullptr);
  replace_bitmap(held_bmp, nullptr);
  replace_bitmap(held2_bmp, nullptr);

  const bool tiles32 = client_config.is_true("tiles32");
  BITMAP* first = load_sheet(0, tiles32);
  int picture = 0, gap = 0;
  if (!first || !layout_of_width(first->w, picture, gap)) {
    if (first) destroy_bitmap(first);
    return 2;
  }
  BITMAP* work = create_bitmap(WORK_W, WORK_H);
  if (!work) {
    destroy_bitmap(first);
    return 2;
  }
  // Sheets narrower than the atlas leave the columns to their right unpainted; the mask colour
  // keeps those see-through.
  clear_to_color(work, bitmap_mask_color(work));
  const int sheet_w = PICTURES_PER_ROW * (picture + gap);
  int used_h = 0;
  for (int i = 0; i < SHEETS; ++i) {
    BITMAP* sheet = i == 0 ? first : load_sheet(i, tiles32);
    // A missing sheet takes up no rows, so later sheets move up, and their picture numbers with
    // them.
    if (!sheet) continue;
    // Every sheet is scaled to the first one's cell spacing.
    const int64_t scaled_h = static_cast<int64_t>(sheet->h) * sheet_w / sheet->w;
    // With sheet_w = 544, a sheet of 256 by 320 becomes 320 * 544 / 256 = 680 rows high. One that
    // does not fit is logged and leaves used_h alone, so a shorter one may still follow.
    if (scaled_h <= 0 || used_h + scaled_h > WORK_H) {
      ts.log("tile sheet %d does not fit the atlas", i);
      writelog("tile sheet %d does not fit the atlas", i);
    } else {
      stretch_blit(sheet, work, 0, 0, sheet->w, sheet->h, 0, used_h, sheet_w, static_cast<int>(scaled_h));
      used_h += static_cast<int>(scaled_h);
    }
    destroy_bitmap(sheet);
  }
  atlas_pic_size = picture;
  atlas_gap = gap;
  // Cut to the rows in use, which is also where index_solid_pictures stops.
  tiles_bmp = create_bitmap(WORK_W, used_h);
  if (tiles_bmp) blit(work, tiles_bmp, 0, 0, 0, 0, WORK_W, used_h);
  destroy_bitmap(work);

  if (BITMAP* overlay = load_bitmap("pics/overlay.png", nullptr)) {
    // The overlay is doubled to go with 32-pixel pictures, and the loaded bitmap is then freed;
    // otherwise held_bmp takes it over as it is.
    if (picture == 32) {
      held_bmp = create_bitmap(2 * overlay->w, 2 * overlay->h);
      if (held_bmp) stretch_blit(overlay, held_bmp, 0, 0, overlay->w, overlay->h, 0, 0, held_bmp->w, held_bmp->h);
      destroy_bitmap(overlay);
    } else {
      held_bmp = overlay;
    }
  }
  tiles2_bmp = grey_twin(tiles_bmp);
  held2_bmp = grey_twin(held_bmp);
  // Needs tiles_bmp, atlas_pic_size and atlas_gap, so it comes last.
  index_solid_pictures();
  return 0;
}

// Copies the picture numbers out of tiledata, so it must run again after those tables change.
void Display::update_tile_gfx() {
  const std::vector<int>& underneath = tiledata.underneath_excluded;
  for (int c = 0; c < NUM_MAP_TILES; ++c) {
    const int picture = tiledata.map_tiles[static_cast<size_t>(c)].gfx_tile;
    map_tile_gfx[c] = picture;
    draw_underneath[c] = picture != -1 && std::find(underneath.begin(), underneath.end(), c) != underneath.end();
  }
  // draw_map_tile counts the sea, deep water and lava pictures from here.
  bg_tile = bg_tile2 = map_tile_gfx[0];
}

// Averages the visible pixels of one picture. Mask pixels and those outside the bitmap, for which
// getpixel gives -1, do not count; if none remain the answer is black. `halve` darkens the result:
// an average of 200 becomes 100.
int Display::tile_average_colour(BITMAP* bitmap, int x, int y, bool halve) const {
  if (!bitmap) return col_black;
  const int depth = bitmap_color_depth(bitmap);
  const int mask = bitmap_mask_color(bitmap);
  int64_t r = 0, g = 0, b = 0, n = 0;
  for (int py = y; py < y + atlas_pic_size; ++py) {
    for (int px = x; px < x + atlas_pic_size; ++px) {
      const int c = getpixel(bitmap, px, py);
      if (c == -1 || c == mask) continue;
      r += getr_depth(depth, c);
      g += getg_depth(depth, c);
      b += getb_depth(depth, c);
      ++n;
    }
  }
  if (n == 0) return col_black;
  const int divisor = halve ? 2 : 1;
  return makecol(static_cast<int>(r / n) / divisor, static_cast<int>(g / n) / divisor,
                 static_cast<int>(b / n) / divisor);
}

void Display::put_block(BITMAP* bitmap, int x, int y, int colour) const {
  // rectfill includes both corners, so + 3 makes a block of 4 by 4.
  if (bitmap) rectfill(bitmap, x, y, x + 3, y + 3, colour);
}
