// The screen layout of the current resolution and the bitmaps that follow it.
#include <algorithm>

#include "client/client_settings.h"
#include "client/options.h"
#include "common/config.h"
#include "display/allegro_api.h"
#include "display/bitmap_slot.h"
#include "display/display.h"

namespace {

constexpr int NORMAL_PANEL_W = STATBOX_W;
constexpr int LARGE_PANEL_W = 2 * STATBOX_W;
constexpr int MAX_VIEW_RADIUS = 15;

// A 32x32 target marker: four corner brackets five pixels long in `colour`, the rest the
// mask colour.
BITMAP* make_crosshair(int colour, int mask, bool large) {
  BITMAP* b = create_bitmap(32, 32);
  if (!b) return nullptr;
  // The bitmap starts solid and three mask rectangles cut it down: the first leaves a border one
  // pixel thick (two when large), the others clear columns and rows 5 to 26.
  clear_to_color(b, colour);
  const int inset = large ? 2 : 1;
  rectfill(b, inset, inset, 31 - inset, 31 - inset, mask);
  rectfill(b, 5, 0, 26, 31, mask);
  rectfill(b, 0, 5, 31, 26, mask);
  return b;
}

// Pixels per cell on the screen for a resolution and a panel width.
int displayed_tile(int w, int h, int panel) {
  int tile;
  // 928 is 29 cells of 32 pixels, the widest view MAX_VIEW_RADIUS allows; a wider play area takes
  // larger tiles.
  if (h < 680)
    tile = w > panel + 928 ? 48 : 32;
  else if (h <= 800)
    tile = 48;
  else
    tile = 64;
  if (w > 1600) tile = 64;
  return tile;
}

}  // namespace

// The steps build on each other: the panel width fixes panel_x and the message box, the tile size
// gives the view radius, and that gives play_w and view_x. The sizes of skin_bmp and the hotbar
// buttons are read here, so they must be set beforehand.
void Display::compute_layout() {
  cell_px = 32;
  src_tile = 32;
  disp_tile = 64;
  panel_y = 0;

  const int panel = large_statbox ? LARGE_PANEL_W : NORMAL_PANEL_W;
  panel_x = res_x - panel;
  msgbox_x = 0;
  msgbox_w = panel_x - 98;

  replace_bitmap(input_bmp, create_bitmap(std::max(1, msgbox_w), 50));
  msg_rows = 8;
  msgbox_h = 80;
  msg_chars_per_line = (msgbox_w - 6) / (large_message_font ? 9 : 8);

  view_h = res_y - 95;
  disp_tile = displayed_tile(res_x, res_y, panel);
  // With 1280 pixels beside the panel and 64-pixel tiles the radius is 1280 / 64 / 2 + 2 = 12;
  // play_w is then 23 * 32 = 736, shown 1472 wide, and view_x is -96.
  view_radius = std::min(MAX_VIEW_RADIUS, (res_x - panel) / disp_tile / 2 + 2);
  play_w = play_h = (2 * view_radius - 1) * 32;
  cell_w = cell_h = 32;

  view_x = (res_x - play_w * disp_tile / 32 - panel) / 2;
  if (view_x > 0) view_x = 0;
  view_y = -((res_y - view_h) / 2);

  const int skin_w = skin_bmp ? skin_bmp->w : 0;
  const int skin_h = skin_bmp ? skin_bmp->h : 0;
  timebar_x = panel_x / 2 - skin_w / 2;
  timebar_y = 0;
  sidemap_x = msgbox_w + 2;
  sidemap_y = view_h;

  create_frame_bitmaps();

  if (!hotbar.empty()) {
    const int first_w = hotbar[0].w;
    // Half the width of eight buttons as wide as the first, with seven gaps of 10.
    const int half_row = (8 * first_w + 70) / 2;
    const bool top = options.get(OPT_HOTBAR_TOP);
    for (size_t i = 0; i < hotbar.size(); ++i) {
      Button& b = hotbar[i];
      b.x = (res_x - panel) / 2 + static_cast<int>(i) * (b.w + 10) - half_row;
      b.y = top ? skin_h + 7 : view_h - b.h - 10;
    }
  }

  // Without the max, a height under 454 could turn into a huge size_t; 768 gives 31 empty lines.
  auxbox_lines.assign(static_cast<size_t>(std::max(0, (res_y - 454) / 10)), std::string());
  msg_font = large_message_font ? menu_font : default_font;
}

void Display::create_frame_bitmaps() {
  BITMAP* blank = create_bitmap(32, 32);
  if (blank) clear_bitmap(blank);
  replace_bitmap(blank_tile_bmp, blank);

  const bool large = client_config.is_true("large_crosshair");
  replace_bitmap(crosshair_white_bmp, make_crosshair(col_white, col_mask, large));
  replace_bitmap(crosshair_blue_bmp, make_crosshair(col_sky_blue, col_mask, large));
  replace_bitmap(crosshair_gold_bmp, make_crosshair(col_gold, col_mask, large));

  replace_bitmap(back_bmp, create_bitmap(res_x, res_y));
  replace_bitmap(play_bmp, create_bitmap(res_x, res_x));
  replace_bitmap(scratch_bmp, create_bitmap(res_x, res_x));
  // create_bitmap leaves the pixels undefined, and returns null on failure.
  for (BITMAP* b : {back_bmp, play_bmp, scratch_bmp})
    if (b) clear_bitmap(b);
}
